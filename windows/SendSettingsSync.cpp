// Before X's headers, whose None would stand for the Fcc type's.
#include "compose/SendSettingsC.h"

#include "windows/SendSettingsSync.h"

#include "compose/SignatureReaderC.h"

#include "content/MailIdentityC.h"
#include "content/MimeCodes.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefs/SigPrefC.h"

namespace {

const char* HeaderEncodingWord(int encoding)
{
    // Any encoding other than these two, known or not, comes out as "none".
    return encoding == ENC_QUOTED_PRINTABLE ? "Q" : encoding == ENC_BASE64 ? "B" : "none";
}

const char* SignatureTypeWord(int type)
{
    // Plain is the fallback: a type that matches neither constant is treated as a plain signature.
    return type == SIG_ENRICHED           ? "enriched"
           : type == SIG_ENRICHED_IF_MIME ? "enriched_if_mime"
                                          : "plain";
}

void FillMailSettings(SendSettingsC& s)
{
    const MailPrefC& mail = MailPrefs();
    s.headerEncoding = HeaderEncodingWord(mail.composeHeaderEncoding);
    s.charset = mail.composeCharset;
    // Only ENC_8BIT gives "8-bit"; every other value, ENC_BASE64 included, is sent on as
    // "quoted-printable".
    s.bodyEncoding = mail.composeBodyEncoding == ENC_8BIT ? "8-bit" : "quoted-printable";
    s.additionalHeaders = mail.additionalHeaders;
    s.sendmailCmd = mail.ExpandedSendmailCmd();
    s.splitEnabled = mail.composeSplitEnabled;
    s.splitSize = mail.composeSplitSize;
    s.deadLetterFile = mail.ExpandedDeadLetterFile();
    // The switch and the list travel in one field: with the confirmation off the record gets an
    // empty list, whatever addresses the preference still holds.
    s.confirmMailTo = mail.confirmMailToEnabled ? mail.confirmMailTo : StringListC();
    s.fccType = static_cast<FccType>(mail.fccType);
    s.fccFolder = mail.ExpandedFccFolder();
    s.fccFolderDir = mail.ExpandedFccFolderDir();
    s.folderDirectory = GeneralPrefs().ExpandedFolderDirectory();
}

void FillCommands(SendSettingsC& s)
{
    const SendPrefC& send = SendPrefs();
    s.digitalSignCommand = send.digitalSignCommand;
    s.encryptCommand = send.encryptCommand;
    s.encryptAndSignCommand = send.encryptAndSignCommand;
    s.digitalSignMimeCommand = send.digitalSignMimeCommand;
    s.encryptMimeCommand = send.encryptMimeCommand;
    s.encryptAndSignMimeCommand = send.encryptAndSignMimeCommand;
}

void FillSignatures(SendSettingsC& s)
{
    const SigPrefC& sig = SigPrefs();
    s.signatureFile = sig.ExpandedSignatureFile();
    s.enrichedSignatureFile = sig.ExpandedEnrichedSignatureFile();
    s.internalSignatureFile = sig.ExpandedInternalSignatureFile();
    s.internalEnrichedSignatureFile = sig.ExpandedInternalEnrichedSignatureFile();
    s.addSignaturePrefix = sig.addSignaturePrefix;
    s.signatureType = SignatureTypeWord(sig.signatureType);
}

// Signatures are read by whichever signature record is current when the
// send runs, so a record made after the last sync is never left dangling.
class CurrentSignaturesC : public SignatureReaderC {
public:
    StringC ReadSigFile(const StringC& name) const override { return SigPrefs().ReadSigFile(name); }
};

}  // namespace

// Each field set here is assigned again on every call, so one record can be refilled any number of
// times without keeping an older preference in those fields.
void FillSendSettings(SendSettingsC& s)
{
    FillMailSettings(s);
    FillCommands(s);
    FillSignatures(s);
    const ConfirmPrefC& confirm = ConfirmPrefs();
    s.confirmSendPlain = confirm.confirmSendPlain;
    s.confirm8BitPlain = confirm.confirm8BitPlain;
    s.fullName = TheMailIdentity().fullName;
}

void SyncSendSettings()
{
    // Static because the installed pointer outlives this call. Later calls refill the same object,
    // so code that kept the pointer sees the new values too.
    static SendSettingsC settings;
    FillSendSettings(settings);
    // Installed after the fill, so that on the first call nobody can reach a record that is still
    // blank.
    Installed<SendSettingsC>::Set(&settings);
    // Built once, on the first call, and static for the same reason as the record. It has no
    // fields of its own, so there is nothing in it to bring up to date.
    static CurrentSignaturesC signatures;
    Installed<SignatureReaderC>::Set(&signatures);
}
