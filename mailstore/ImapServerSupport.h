// Helpers the files of ImapServerC share.
#ifndef QRV_MAILSTORE_IMAPSERVERSUPPORT_H
#define QRV_MAILSTORE_IMAPSERVERSUPPORT_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

namespace ImapServerSupport {

bool StartsWithCaseless(const StringC& text, const char* prefix);

// Reply lists keep every line, identical ones too, and grow by doubling,
// so that a reply of many lines costs linear time.
void KeepDuplicates(StringListC& replies);

}  // namespace ImapServerSupport

#endif
