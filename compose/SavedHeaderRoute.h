// Where each header line of a saved composition goes when it is loaded
// back into a composition window.
#ifndef QRV_COMPOSE_SAVEDHEADERROUTE_H
#define QRV_COMPOSE_SAVEDHEADERROUTE_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

class HeaderC;

enum class HeaderRoute { Subject, To, Cc, Bcc, Fcc, Ignored, Other };

// By the line's name, ASCII case ignored: the address and Subject fields,
// the Fcc field, no field at all (Date, X-Mailer, MIME-Version, Resent-…
// and Content-… lines, which describe the body), or the Other field.
HeaderRoute RouteSavedHeader(const CharSpanC& name);

// The header fields of a loaded composition.
struct LoadedFieldsC {
    StringC to, subject, cc, bcc, fcc, other;
    bool showCc = false, showBcc = false, showFcc = false, showOther = false;
};

// Routes a header list of a saved composition into the fields: To, Cc and
// Bcc values are appended with ", ", the last Subject and Fcc win, other
// lines are appended whole to Other, one per line.
void LoadSavedHeaders(const HeaderC* headers, LoadedFieldsC& fields);

#endif
