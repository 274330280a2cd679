// The alerts of an IMAP server (RFC 3501, 7.1: texts the user must be
// shown), gathered until a reply or a connect has ended and then shown in
// one message: a server that sends hundreds costs the user one look, not
// hundreds of dialogs.  Alerts that came over a stream without TLS are
// shown as unverified, since anyone on the way could have written them.
#ifndef QRV_MAILSTORE_IMAPALERTSC_H
#define QRV_MAILSTORE_IMAPALERTSC_H

#include "foundation/StringC.h"

class ImapAlertsC {
public:
    // The most alerts shown at once, and the most bytes of each: the
    // message must fit on the screen, with its button.
    static const unsigned maxShown = 20;
    static const unsigned maxShownLength = 300;

    // Keeps reply when it is an untagged alert; false when it is none.
    // encrypted: whether it came over TLS.
    bool Take(const StringC& reply, bool encrypted);
    // Shows what was kept, if anything, as a warning from host, and
    // starts afresh.
    void Show(const StringC& host);

private:
    StringC lines;  // the shown form of the first maxShown, one a line
    unsigned count = 0;
    bool unverified = false;
};

#endif
