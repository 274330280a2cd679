// The user's signatures: four files (plain and enriched, for messages that
// leave the user's domain and for those that stay inside it), whether a
// composition starts with its add-signature switch on, the "--" line before
// a signature, the signature type and the text used when no file exists.
//
// A signature file the user may execute is a program whose output is the
// signature; it is run only when it is the user's own and neither the group
// nor others may write it.  File names are kept raw, as the resource file
// holds them, and shell-expanded.
#ifndef QRV_PREFS_SIGPREFC_H
#define QRV_PREFS_SIGPREFC_H

#include "foundation/StringC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"

typedef struct _WidgetRec* Widget;

// Which signature files are read.
enum SignatureTypeT { SIG_PLAIN = 0, SIG_ENRICHED = 1, SIG_ENRICHED_IF_MIME = 2 };

class SigPrefC : public PrefC, public CurrentPrefC<SigPrefC> {
public:
    SigPrefC();

    bool WriteDatabase() override;
    bool WriteFile() override;

    // The dialog over the calling window, made on first use.
    void Edit(Widget parent);

    // The most of a signature that is read or taken from a program.
    static constexpr unsigned long maxSignatureBytes = 1024 * 1024;

    // The text of one signature file: the fallback signature when the name
    // is empty or no such file exists; a program's output for a safe
    // executable file; else the file's text.  Every failure (an unsafe
    // program, one that fails, a file that is no regular file or cannot be
    // read) is shown to the user and gives an empty text.  At most
    // maxSignatureBytes are taken.
    StringC ReadSigFile(const StringC& name) const;

    // ReadSigFile of each expanded name.
    StringC ExternalPlainSignature() const { return ReadSigFile(expandedSignatureFile); }
    StringC ExternalEnrichedSignature() const { return ReadSigFile(expandedEnrichedSignatureFile); }
    StringC InternalPlainSignature() const { return ReadSigFile(expandedInternalSignatureFile); }
    StringC InternalEnrichedSignature() const
    {
        return ReadSigFile(expandedInternalEnrichedSignatureFile);
    }

    // A changed name is stored and shell-expanded.
    void SetSignatureFile(const StringC& text);
    void SetEnrichedSignatureFile(const StringC& text);
    void SetInternalSignatureFile(const StringC& text);
    void SetInternalEnrichedSignatureFile(const StringC& text);

    const StringC& SignatureFile() const { return signatureFile; }
    const StringC& EnrichedSignatureFile() const { return enrichedSignatureFile; }
    const StringC& InternalSignatureFile() const { return internalSignatureFile; }
    const StringC& InternalEnrichedSignatureFile() const { return internalEnrichedSignatureFile; }
    const StringC& ExpandedSignatureFile() const { return expandedSignatureFile; }
    const StringC& ExpandedEnrichedSignatureFile() const { return expandedEnrichedSignatureFile; }
    const StringC& ExpandedInternalSignatureFile() const { return expandedInternalSignatureFile; }
    const StringC& ExpandedInternalEnrichedSignatureFile() const
    {
        return expandedInternalEnrichedSignatureFile;
    }

    StringC signature;  // used when no signature file exists
    bool appendSignature;
    bool addSignaturePrefix;
    int signatureType;  // a SignatureTypeT

private:
    void PutValues();

    StringC signatureFile;
    StringC enrichedSignatureFile;
    StringC internalSignatureFile;
    StringC internalEnrichedSignatureFile;
    StringC expandedSignatureFile;
    StringC expandedEnrichedSignatureFile;
    StringC expandedInternalSignatureFile;
    StringC expandedInternalEnrichedSignatureFile;
};

// The application's record, else the built-in one.
inline SigPrefC& SigPrefs()
{
    return SigPrefC::Current();
}

#endif
