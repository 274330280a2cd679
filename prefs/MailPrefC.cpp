/*
 * Holds the settings of outgoing mail and translates them between resource words and the codes the
 * program uses. The static word readers give a usable code for whatever text they get, except
 * FccTypeOf, whose -1 sends the constructor to a second resource. PutValues writes words that the
 * same readers turn back into the same codes. The constructor expands the paths and the command
 * itself, so the store settings must be ready when the record is made.
 */
#include "prefs/MailPrefC.h"

#include "content/MailText.h"
#include "content/MimeCodes.h"
#include "mailstore/AppResources.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/PrefDialogHostC.h"

// By FccTypeT: the word written; any case of it is read.
static const char* const fccTypeWords[] = {"None", "Folder", "User", "Address",
                                           "Year", "Month",  "Week", "Day"};
static const int fccTypeCount = sizeof fccTypeWords / sizeof fccTypeWords[0];

// By OutgoingMailTypeT.
static const char* const mailTypeWords[] = {"Plain", "Mime", "Alternative"};

static StringC ExpandedFolder(const StringC& raw)
{
    StringC name(raw);
    StoreSettings().ExpandFolderName(name);
    return name;
}

static StringC ExpandedCommand(const StringC& raw)
{
    StringC command(raw);
    ShellExpand(command, false);
    return command;
}

static bool EndsInPlain(const StringC& word)
{
    static const CharSpanC plain("plain");
    // The position passed is that of the last character, 9 for "text/plain". The length test comes
    // first, so the position is not computed from an empty word.
    return word.length >= plain.length && word.EndsWith(plain, word.length - 1, false);
}

// The -1 lets the constructor tell a missing or unknown word from an explicit "none", which gives
// 0.
int MailPrefC::FccTypeOf(const StringC& word)
{
    for (int type = 0; type < fccTypeCount; type++) {
        if (word.Equals(CharSpanC(fccTypeWords[type]), 0, false))
            return type;
    }
    return -1;
}

int MailPrefC::BodyEncodingOf(const StringC& word)
{
    return word.Equals(CharSpanC("8-bit"), 0, false) ? ENC_8BIT : ENC_QUOTED_PRINTABLE;
}

int MailPrefC::HeaderEncodingOf(const StringC& word)
{
    // "quoted-printable" therefore counts as Q and "base64" as B, while "None" matches neither
    // test.
    if (word.StartsWith('Q', 0, false))
        return ENC_QUOTED_PRINTABLE;
    if (word.StartsWith('B', 0, false))
        return ENC_BASE64;
    return ENC_NONE;
}

// An unknown word means MIME, but a missing resource does not: the constructor supplies "plain"
// for it.
int MailPrefC::MailTypeOf(const StringC& word)
{
    if (EndsInPlain(word))
        return OUTGOING_PLAIN;
    if (word.Equals(CharSpanC("alternative"), 0, false))
        return OUTGOING_ALTERNATIVE;
    return OUTGOING_MIME;
}

int MailPrefC::TextTypeOf(const StringC& word)
{
    return EndsInPlain(word) ? CT_TEXT_PLAIN : CT_TEXT_ENRICHED;
}

MailPrefC::MailPrefC()
{
    deadLetterFile = GetAppStringResource("deadLetterFile", "+dead.letter");
    sendmailCmd = GetAppStringResource("sendmailCmd", "/usr/lib/sendmail");
    // Serves only as the default of fccFolder; PutValues writes fccFolder and not this resource.
    StringC outgoingFile = GetAppStringResource("outgoingFile", "+outgoing");
    fccFolder = GetAppStringResource("fccFolder", outgoingFile.data);
    fccFolderDir = GetAppStringResource("fccFolderDir", GeneralPrefs().FolderDirectory().data);
    composeSplitEnabled = GetAppBooleanResource("composeSplitEnabled", false);
    composeSplitSize = GetAppIntResource("composeSplitSize", 100000);
    verifyAddresses = GetAppBooleanResource("verifyAddresses", false);
    saveOnInterrupt = GetAppBooleanResource("saveOnInterrupt", true);
    additionalHeaders = GetAppStringResource("additionalHeaders", "");
    composeCharset = GetAppStringResource("composeCharset", "us-ascii");
    fccType = FccTypeOf(GetAppStringResource("fccType", ""));
    // Without a usable fccType, copyOutgoing chooses between a folder copy and none. An fccType of
    // "none" is a valid 0, so it stands even when copyOutgoing is true.
    if (fccType < 0)
        fccType = GetAppBooleanResource("copyOutgoing", false) ? FCC_FOLDER : FCC_NONE;
    // Set before the list is filled, so that the rule already holds while the addresses are read.
    confirmMailTo.AllowDuplicates(false);
    ExtractList(GetAppStringResource("confirmMailTo", ""), confirmMailTo);
    confirmMailToEnabled = GetAppBooleanResource("confirmMailToEnabled", true);
    composeBodyEncoding = BodyEncodingOf(
        GetAppStringResource("composeBodyEncoding", "quoted-printable"));
    composeHeaderEncoding = HeaderEncodingOf(GetAppStringResource("composeHeaderEncoding", "Q"));
    outgoingMailType = MailTypeOf(GetAppStringResource("outgoingMailType", "plain"));
    outgoingTextType = TextTypeOf(GetAppStringResource("outgoingTextType", "enriched"));

    expandedDeadLetterFile = ExpandedFolder(deadLetterFile);
    expandedSendmailCmd = ExpandedCommand(sendmailCmd);
    expandedFccFolder = ExpandedFolder(fccFolder);
    expandedFccFolderDir = ExpandedFolder(fccFolderDir);
}

void MailPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Mail, parent);
}

void MailPrefC::SetDeadLetterFile(const StringC& text)
{
    // The comparison is with the raw text, since the expanded form may differ from what was
    // entered. PutValues also writes the raw text, so "+dead.letter" is stored in that form.
    if (text.Compare(deadLetterFile) == 0)
        return;
    deadLetterFile = text;
    expandedDeadLetterFile = ExpandedFolder(text);
}

void MailPrefC::SetFccFolder(const StringC& text)
{
    if (text.Compare(fccFolder) == 0)
        return;
    fccFolder = text;
    expandedFccFolder = ExpandedFolder(text);
}

void MailPrefC::SetFccFolderDir(const StringC& text)
{
    if (text.Compare(fccFolderDir) == 0)
        return;
    fccFolderDir = text;
    expandedFccFolderDir = ExpandedFolder(text);
}

void MailPrefC::SetSendmailCmd(const StringC& text)
{
    if (text.Compare(sendmailCmd) == 0)
        return;
    sendmailCmd = text;
    expandedSendmailCmd = ExpandedCommand(text);
}

// HeaderEncodingOf reads these words back by their first letter. A code that is neither base64 nor
// quoted-printable is written as "None".
static const char* HeaderEncodingWord(int encoding)
{
    switch (encoding) {
    case ENC_BASE64:
        return "B";
    case ENC_QUOTED_PRINTABLE:
        return "Q";
    default:
        return "None";
    }
}

void MailPrefC::PutValues()
{
    // fccType is public and indexes the table, so a value outside 0 to 7 is written as "None".
    bool knownFcc = fccType >= 0 && fccType < fccTypeCount;
    PutString("fccType", fccTypeWords[knownFcc ? fccType : FCC_NONE]);
    PutString("fccFolder", fccFolder);
    PutString("fccFolderDir", fccFolderDir);
    PutString("deadLetterFile", deadLetterFile);
    PutString("sendmailCmd", sendmailCmd);
    PutBool("saveOnInterrupt", saveOnInterrupt);
    PutBool("verifyAddresses", verifyAddresses);
    PutString("additionalHeaders", additionalHeaders);
    PutString("composeCharset", composeCharset);
    PutBool("composeSplitEnabled", composeSplitEnabled);
    // A size of 0 or less is held back, so that it is not stored as a splitting limit.
    if (composeSplitSize > 0)
        PutInt("composeSplitSize", composeSplitSize);
    PutString("composeBodyEncoding",
              composeBodyEncoding == ENC_8BIT ? "8-bit" : "quoted-printable");
    PutString("composeHeaderEncoding", HeaderEncodingWord(composeHeaderEncoding));
    // The test relies on the three types running from 0 to 2 without a gap. An unknown value
    // becomes "Mime", which is also what MailTypeOf makes of an unknown word.
    bool knownType = outgoingMailType >= OUTGOING_PLAIN && outgoingMailType <= OUTGOING_ALTERNATIVE;
    PutString("outgoingMailType", mailTypeWords[knownType ? outgoingMailType : OUTGOING_MIME]);
    PutString("outgoingTextType", outgoingTextType == CT_TEXT_PLAIN ? "Plain" : "Enriched");
    PutList("confirmMailTo", confirmMailTo);
    PutBool("confirmMailToEnabled", confirmMailToEnabled);
}

bool MailPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool MailPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}
