// Loading the mail sending dialog from the record and a composition
// window, and its Apply.
#include "prefdialogs/MailPrefWinC.h"

#include "content/MailText.h"
#include "content/MimeCodes.h"
#include "foundation/FileUtils.h"
#include "shell/CreateTextField.h"
#include "mailstore/ImapNames.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/MailPrefC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "prefdialogs/PrefFields.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendWinC.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An empty split field counts as the first size. Valid holds the field to the second only while
// the split toggle is on.
const int defaultSplitSize = 100000;
const int minimumSplitSize = 10000;

bool IsSet(Widget toggle)
{
    return XmToggleButtonGetState(toggle);
}

// Exactly the chosen one of a radio box's toggles on.
void Choose(const Widget* toggles, int count, int chosen)
{
    // Each toggle is set outright and without notification, so no value-changed callback runs. A
    // chosen outside 0 to count - 1 would turn them all off, which is why LoadSwitches tests the
    // types before it calls this.
    for (int i = 0; i < count; i++)
        XmToggleButtonSetState(toggles[i], i == chosen, False);
}

}  // namespace

void MailPrefWinC::Show()
{
    Show(parent);
}

// The fields are loaded anew at each call, before the base class shows the dialog, so it starts
// from the stored settings and not from edits left unapplied. The shell w decides whose switches
// are loaded.
void MailPrefWinC::Show(Widget w)
{
    LoadSwitches(WindowOf(w));
    LoadFcc();
    LoadTexts();
    VekDialogC::Show(w);
}

// Null makes LoadSwitches fall back on the record. It is the answer for a null shell, for the main
// shell and for a shell that none of the composition windows has.
SendWinC* MailPrefWinC::WindowOf(Widget shell)
{
    if (!shell || shell == OpenWindowsHost().MainShell())
        return nullptr;
    for (SendWinC* window : OpenWindowsHost().SendWindows())
        if (window->Shell() == shell)
            return window;
    return nullptr;
}

// A composition window's own switches, else the record's defaults; a type
// the radio boxes do not offer leaves them as they are.
void MailPrefWinC::LoadSwitches(SendWinC* window)
{
    // Only the address check and the two types are read from the window; the split settings and
    // both encodings come from the record even when a window is given.
    XmToggleButtonSetState(checkAddrTB, window ? window->CheckAddresses() : record.verifyAddresses,
                           False);
    SetFieldNumber(splitTF, record.composeSplitSize);
    XmToggleButtonSetState(splitTB, record.composeSplitEnabled, False);
    int mailType = window ? window->MessageType() : record.outgoingMailType;
    if (mailType >= OUTGOING_PLAIN && mailType <= OUTGOING_ALTERNATIVE)
        Choose(mailTypeTB, 3, mailType);
    int textType = window ? window->TextType() : record.outgoingTextType;
    Widget textTypes[] = {textPlainTB, textRichTB};
    if (textType == CT_TEXT_PLAIN || textType == CT_TEXT_ENRICHED)
        Choose(textTypes, 2, textType == CT_TEXT_PLAIN ? 0 : 1);
    // A body encoding other than 8-bit shows as quoted-printable, and a header encoding that is
    // neither base64 nor quoted-printable shows as none. Apply then stores what is shown.
    Widget bodyEncs[] = {bodyEnc8bitTB, bodyEncQpTB};
    Choose(bodyEncs, 2, record.composeBodyEncoding == ENC_8BIT ? 0 : 1);
    int head = record.composeHeaderEncoding;
    Choose(headEncTB, 3, head == ENC_BASE64 ? 2 : head == ENC_QUOTED_PRINTABLE ? 1 : 0);
}

// The names first: typing into a field chooses its toggle, so the type's
// toggle is set after them.
void MailPrefWinC::LoadFcc()
{
    TextSetString(fccFolderTF, record.FccFolder());
    TextSetString(fccPatternTF, record.FccFolderDir());
    int type = record.fccType;
    if (type == FCC_FOLDER) {
        // Notification is on for these three toggles because FccChoiceCB is what turns the other
        // two choices off.
        XmToggleButtonSetState(fccFolderTB, True, True);
    } else if (type >= FCC_BY_USER && type <= FCC_BY_DAY) {
        XmToggleButtonSetState(fccPatternTB, True, True);
        // The buttons are stored from FCC_BY_USER on, so a type two above it selects
        // fccPatternPB[2], which is fccYearPB. ChosenFccType makes the same step backwards.
        XtVaSetValues(fccPatternOM, XmNmenuHistory, fccPatternPB[type - FCC_BY_USER], nullptr);
    } else {
        XmToggleButtonSetState(noFccTB, True, True);
    }
}

// The confirmation addresses are shown one to a line, with newlines only between them; StoreTexts
// splits the text into a list again.
void MailPrefWinC::LoadTexts()
{
    TextSetString(charTF, record.composeCharset);
    XmToggleButtonSetState(deadTB, record.saveOnInterrupt, False);
    TextSetString(deadTF, record.DeadLetterFile());
    TextSetString(sendmailTF, record.SendmailCmd());
    XmToggleButtonSetState(confirmAddrTB, record.confirmMailToEnabled, False);
    StringC addresses;
    for (unsigned i = 0; i < record.confirmMailTo.Size(); i++) {
        if (i > 0)
            addresses += "\n";
        addresses += *record.confirmMailTo[i];
    }
    confirmAddrText->Clear();
    confirmAddrText->SetString(addresses);
    otherHeadText->SetString(record.additionalHeaders);
}

// ---- Applying.

// The number at the start of the field; the default size for an empty one.
int MailPrefWinC::SplitSize() const
{
    return FieldText(splitTF).empty() ? defaultSplitSize : FieldNumber(splitTF);
}

bool MailPrefWinC::Valid()
{
    std::string pattern = FieldText(fccPatternTF);
    // All four tests are worked out first and the loop reports the first that fails, so the order
    // of the table is the order of the complaints. A field is checked only while its toggle is on.
    const struct {
        bool wrong;
        Widget field;
        const char* message;
    } rules[] = {
        {IsSet(splitTB) && SplitSize() < minimumSplitSize, splitTF, "Minimum split size is 10000"},
        {IsSet(deadTB) && FieldText(deadTF).empty(), deadTF,
         "Please enter a file name for interrupted messages."},
        {IsSet(fccFolderTB) && FieldText(fccFolderTF).empty(), fccFolderTF,
         "Please enter a folder name."},
        {IsSet(fccPatternTB) && pattern.empty(), fccPatternTF, "Please enter a directory name."},
    };
    for (const auto& rule : rules)
        if (rule.wrong)
            return Refuse(rule.field, rule.message);
    // The directory comes last because testing it may create it; nothing is made while another
    // entry is still refused.
    return !IsSet(fccPatternTB) || FccDirectoryUsable(pattern);
}

// The per-recipient and per-date folders go into this directory.  On an
// IMAP server the server makes them, so an IMAP name is neither looked at
// nor made here; a local directory must be a writable directory, and a
// missing one is made with its parents.
bool MailPrefWinC::FccDirectoryUsable(const std::string& text)
{
    StringC directory(text.c_str());
    if (IsImapName(directory))
        return true;
    StoreSettings().ExpandFolderName(directory);
    // Tested again because expansion may have turned the text into an IMAP name, which must not
    // reach stat or MakeDir. Only this local copy is expanded; StoreTypes takes the field's own
    // text.
    if (IsImapName(directory))
        return true;
    std::string name = directory.data ? directory.data : "";
    struct stat status;
    if (stat(name.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            return Refuse(fccPatternTF, (name + " exists but is not a directory.").c_str());
        if (access(name.c_str(), W_OK) != 0)
            return Refuse(fccPatternTF, (name + " exists but is not writable.").c_str());
        return true;
    }
    // MakeDir reports its own failure.
    return MakeDir(directory) || Refuse(fccPatternTF, nullptr);
}

int MailPrefWinC::ChosenFccType() const
{
    if (IsSet(fccFolderTB))
        return FCC_FOLDER;
    if (!IsSet(fccPatternTB))
        return FCC_NONE;
    // The option menu's history is the button picked last. The loop stops short of FCC_BY_DAY
    // because that type is the answer when no earlier button matches.
    Widget chosen = nullptr;
    XtVaGetValues(fccPatternOM, XmNmenuHistory, &chosen, nullptr);
    for (int type = FCC_BY_USER; type < FCC_BY_DAY; type++)
        if (chosen == fccPatternPB[type - FCC_BY_USER])
            return type;
    return FCC_BY_DAY;
}

void MailPrefWinC::StoreTypes()
{
    record.fccType = ChosenFccType();
    // Only the name that belongs to the chosen type is stored: with a folder chosen the record
    // keeps its old directory, and with no Fcc it keeps both names.
    if (record.fccType == FCC_FOLDER)
        record.SetFccFolder(FieldText(fccFolderTF).c_str());
    else if (record.fccType != FCC_NONE)
        record.SetFccFolderDir(FieldText(fccPatternTF).c_str());
    record.outgoingMailType = IsSet(mailTypeTB[OUTGOING_PLAIN])         ? OUTGOING_PLAIN
                              : IsSet(mailTypeTB[OUTGOING_ALTERNATIVE]) ? OUTGOING_ALTERNATIVE
                                                                        : OUTGOING_MIME;
    record.outgoingTextType = IsSet(textPlainTB) ? CT_TEXT_PLAIN : CT_TEXT_ENRICHED;
}

void MailPrefWinC::StoreTexts()
{
    std::string charset = FieldText(charTF);
    record.composeCharset = charset.empty() ? "us-ascii" : charset.c_str();
    record.composeBodyEncoding = IsSet(bodyEnc8bitTB) ? ENC_8BIT : ENC_QUOTED_PRINTABLE;
    record.composeHeaderEncoding = IsSet(headEncTB[1])   ? ENC_QUOTED_PRINTABLE
                                   : IsSet(headEncTB[2]) ? ENC_BASE64
                                                         : ENC_NONE;
    record.saveOnInterrupt = IsSet(deadTB);
    record.SetDeadLetterFile(FieldText(deadTF).c_str());
    record.SetSendmailCmd(FieldText(sendmailTF).c_str());
    record.confirmMailToEnabled = IsSet(confirmAddrTB);
    // The old list goes first, so that addresses deleted from the text leave the record too.
    record.confirmMailTo.RemoveAll();
    StringC addresses;
    confirmAddrText->GetString(addresses, RichForm::Plain);
    ExtractList(addresses, record.confirmMailTo);
    StringC headers;  // GetString appends
    otherHeadText->GetString(headers, RichForm::Plain);
    record.additionalHeaders = headers;
}

// Everything is checked before the record or a window changes, so a refusal leaves both as they
// were. The busy cursor starts only after the checks, and no return lies between its two calls.
bool MailPrefWinC::Apply()
{
    if (!Valid())
        return false;
    BusyCursor(true);
    std::vector<SendWinC*> windows = OpenWindowsHost().SendWindows();
    record.verifyAddresses = IsSet(checkAddrTB);
    for (SendWinC* window : windows)
        window->SetCheckAddresses(record.verifyAddresses);
    record.composeSplitEnabled = IsSet(splitTB);
    record.composeSplitSize = SplitSize();
    StoreTypes();
    // StoreTypes must come before this loop: the setters are passed the new types out of the
    // record. Each open composition window takes them, not only the one the dialog was shown for.
    for (SendWinC* window : windows) {
        window->UpdateFcc();
        window->SetMessageType(record.outgoingMailType);
        window->SetTextType(record.outgoingTextType);
    }
    StoreTexts();
    WriteRecord(record);
    BusyCursor(false);
    return true;
}
