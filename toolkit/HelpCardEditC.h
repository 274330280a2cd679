// A help card edited in the help window and not yet written back: either
// an edit of an existing card or a new card.  The help manager keeps both
// kinds until the databases are saved.
#ifndef QRV_TOOLKIT_HELPCARDEDITC_H
#define QRV_TOOLKIT_HELPCARDEDITC_H

#include "foundation/StringC.h"

class HelpDbFileC;

class HelpCardEditC {
public:
    StringC name;
    StringC title;
    StringC locator;
    StringC text;
    // The database the card goes to; null for a new card when more than one
    // database is loaded, which then goes to dbPath.
    HelpDbFileC* dbFile = nullptr;
    StringC dbPath;
};

#endif
