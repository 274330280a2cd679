// The Fcc folder name the composition window derives from the copy
// settings, the date and the To field.
#ifndef QRV_COMPOSE_FCCNAME_H
#define QRV_COMPOSE_FCCNAME_H

#include "compose/SendSettingsC.h"
#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <ctime>

// type: the copy setting.  folder: the one folder, directory: the folder
// directory of the per-user, per-address and per-date folders, both in
// their display form ("+" for the folder directory).  toText: the To
// field's plain text.  now: the local time to name a dated folder by.
// Per user and per address, each address gives D "/" P (no "/" after a
// bare "+"), joined by ", ": P is the mailbox or the bare address, with
// the characters that would change the name made "_"; an address whose P
// holds "/" or begins with "." is passed over.  Empty when nothing applies.
StringC FccName(FccType type, const CharSpanC& folder, const CharSpanC& directory,
                const CharSpanC& toText, std::time_t now);

#endif
