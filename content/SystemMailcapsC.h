// Where the system-wide mailcap files stand: the part of the default
// search path after ~/.mailcap, and the files a user's lookup passes over
// wherever a path names them (Mailcap.h).  The built-in answer is
// "/etc/mailcap:/usr/etc/mailcap:/usr/local/etc/mailcap"; a program that
// stands other files in for them installs its own
// (Installed<SystemMailcapsC>), which takes effect at the next reading.
#ifndef QRV_CONTENT_SYSTEMMAILCAPSC_H
#define QRV_CONTENT_SYSTEMMAILCAPSC_H

#include "foundation/Installed.h"
#include "foundation/StringC.h"

class SystemMailcapsC {
public:
    virtual ~SystemMailcapsC() = default;

    // The files, ":"-separated as in a search path.
    virtual StringC Path() const;
};

#endif
