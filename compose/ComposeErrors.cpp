/*
 * Builds the quoted file error text and hands it on, adding the stop notice when asked.
 */
#include "compose/ComposeErrors.h"

#include "foundation/FileUtils.h"
#include "foundation/StringC.h"

void ReportComposeFileError(const char* what, const char* name, int err, bool stopsSend)
{
    StringC text(what);
    text += "\"";
    ReportFileError(text.data, name, "\".\n", err, stopsSend ? "\nMessage will not be sent." : "");
}
