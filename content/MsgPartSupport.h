// Helpers the files of MsgPartC share: its error reports and the freeing
// of its parameter lists.
#ifndef QRV_CONTENT_MSGPARTSUPPORT_H
#define QRV_CONTENT_MSGPARTSUPPORT_H

#include "foundation/StringC.h"

class MimeParamC;

namespace MsgPartSupport {

void ShowError(const StringC& text);

// "Could not open file: " and the rest of the file error texts.
void ShowFileError(const char* action, const StringC& name, int error);

void DeleteParams(MimeParamC*& list);

}  // namespace MsgPartSupport

#endif
