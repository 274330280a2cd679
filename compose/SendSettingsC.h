// The settings the composition and sending code reads, gathered in one
// record so that this library needs no preference records: the application
// installs a record it keeps in step with its mail-sending, composition,
// signature and confirmation preferences (Installed<SendSettingsC>); until
// then, and in tests, the built-in defaults below hold.
#ifndef QRV_COMPOSE_SENDSETTINGSC_H
#define QRV_COMPOSE_SENDSETTINGSC_H

#include "foundation/Installed.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

// How copies of sent mail are filed (the fccType setting).
enum class FccType { None = 0, Folder, User, Address, Year, Month, Week, Day };

struct SendSettingsC {
    // Header and body encoding.
    StringC headerEncoding{"Q"};  // "Q…", "B…", anything else: off
    StringC charset{"us-ascii"};
    StringC bodyEncoding{"quoted-printable"};  // "8-bit" selects 8bit
    StringC additionalHeaders;
    StringC xMailerTagLine;
    StringC altMimeString;  // preamble of multipart/alternative
    StringC nonMimeString;  // preamble of the other multiparts

    // Transport and splitting.
    StringC sendmailCmd{"/usr/lib/sendmail"};  // shell-expanded
    bool splitEnabled = false;
    long splitSize = 100000;
    // Expanded; a failed delivery nobody waits for goes there.
    StringC deadLetterFile;

    // Recipients and copies.
    StringListC confirmMailTo;
    FccType fccType = FccType::None;
    StringC fccFolder{"+outgoing"};  // expanded
    StringC fccFolderDir;            // expanded; empty: the folder directory
    StringC folderDirectory;         // expanded folder directory
    int folderFileMode = 0600;

    // Signing and encryption of the body, plain and MIME: "%s" the input
    // file, "%o" the output file, "%b" (MIME) a fresh boundary.
    StringC digitalSignCommand{"xtermexec 'Sign Message' qrvencrypt s %s %o"};
    StringC encryptCommand{"xtermexec 'Encrypt Message' qrvencrypt e %s %o"};
    StringC encryptAndSignCommand{"xtermexec 'Encrypt and Sign Message' qrvencrypt es %s %o"};
    StringC digitalSignMimeCommand{"xtermexec 'Sign MIME Message' qrvencryptmime s %s %o %b"};
    StringC encryptMimeCommand{"xtermexec 'Encrypt MIME Message' qrvencryptmime e %s %o %b"};
    StringC encryptAndSignMimeCommand{
        "xtermexec 'Encrypt and Sign MIME Message' qrvencryptmime es %s %o %b"};

    // Sender, used for the From line of Fcc copies.
    StringC fullName;

    // Signatures and the questions about the body's form.
    StringC signatureFile, enrichedSignatureFile;
    StringC internalSignatureFile, internalEnrichedSignatureFile;
    bool addSignaturePrefix = true;
    StringC signatureType{"plain"};  // "plain", "enriched", "enriched_if_mime"
    bool confirmSendPlain = true;
    bool confirm8BitPlain = true;

    bool HeaderEncodingOn() const;
    bool HeaderEncodingB() const;
    bool BodyEncoding8Bit() const;
    // The charset parameter applies: not empty and not "us-ascii" (any case).
    bool UsesCharsetParam() const;
};

inline SendSettingsC& TheSendSettings()
{
    return Installed<SendSettingsC>::Get();
}

#endif
