// How long a command on an IMAP connection may take in all, asked as each
// command starts (ImapTransportC::StartDeadline).  The built-in answer is
// three minutes; a program that must give commands up sooner installs its
// own (Installed<ImapCommandTimeC>).
#ifndef QRV_MAILSTORE_IMAPCOMMANDTIMEC_H
#define QRV_MAILSTORE_IMAPCOMMANDTIMEC_H

#include "foundation/Installed.h"

class ImapCommandTimeC {
public:
    static constexpr int builtInSeconds = 180;

    virtual ~ImapCommandTimeC() = default;

    // The seconds from a command's start to its deadline; above 0.
    virtual int Seconds() const;
};

#endif
