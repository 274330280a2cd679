/*
 * Builds error texts for the part code, passes them on to be reported, and frees parameter lists.
 */
#include "content/MsgPartSupport.h"

#include "content/MimeParamC.h"
#include "foundation/MessageReporterC.h"

namespace MsgPartSupport {

void ShowError(const StringC& text)
{
    ReportMessage(text.data, ERROR_MESSAGE);
}

void ShowFileError(const char* action, const StringC& name, int error)
{
    StringC text(action);
    text += "\"";
    text += name;
    text += "\".\n";
    text += SystemErrorText(error);
    ShowError(text);
}

void DeleteParams(MimeParamC*& list)
{
    delete list;
    // Clears the caller's own pointer, so a repeated call deletes null, which does nothing.
    list = nullptr;
}

}  // namespace MsgPartSupport
