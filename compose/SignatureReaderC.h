// How the send path gets the text of a signature file.
//
// Reading a signature is the signature preferences' business: they give a
// fallback text for a missing file, run a safe executable file and show
// every failure.  The application installs a reader that asks them
// (Installed<SignatureReaderC>); until then, and in headless programs, no
// file gives a signature.
#ifndef QRV_COMPOSE_SIGNATUREREADERC_H
#define QRV_COMPOSE_SIGNATUREREADERC_H

#include "foundation/Installed.h"
#include "foundation/StringC.h"

class SignatureReaderC {
public:
    virtual ~SignatureReaderC() = default;

    // The signature the named file gives; empty when it gives none (any
    // failure has been shown to the user by then).
    virtual StringC ReadSigFile(const StringC& name) const;
};

inline const SignatureReaderC& TheSignatureReader()
{
    return Installed<SignatureReaderC>::Get();
}

#endif
