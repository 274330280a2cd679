// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MsgFindWinC.h"

#include "app/ComplexFindWinC.h"
#include "app/ComplexImapFindWinC.h"
#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "app/MsgRowSearch.h"
#include "app/TextFinderC.h"
#include "content/HeaderC.h"
#include "content/MailText.h"
#include "foundation/MessageReporterC.h"
#include "shell/CreateTextField.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/ImapFolderC.h"
#include "mailstore/ImapText.h"
#include "toolkit/RowColC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

// Searches the main window's message rows for a typed text, testing each message locally or, for a
// body search in an IMAP folder, against a result fetched from the server. Each find reads the
// pattern, prepares the test with PrepareTest, walks the rows with RowMatches and finishes in
// EndFind, which must run even after a failed preparation. The server's matches are kept between
// finds until the pattern, a toggle or the folder changes. Both the layout of the toggles and the
// choice of complex search window follow the kind of the current folder.
static FolderC* CurrentFolder()
{
    return mailApp && mailApp->MainWin() ? mailApp->MainWin()->CurFolder() : nullptr;
}

// No main window or no current folder counts as not IMAP.
static bool CurrentIsImap()
{
    FolderC* folder = CurrentFolder();
    return folder && folder->IsImap();
}

MsgFindWinC::MsgFindWinC(Widget parentWidget) : VekDialogC("msgFindWin", parentWidget)
{
    // The pattern area must come first: BuildToggles finds the form it attaches to through
    // patternTF's parent.
    BuildPatternArea();
    BuildToggles();
    BuildButtons();
    ShowInfoMsg();
    AddHelpCallbacks();
}

// Defined here, where the classes held by unique_ptr are complete; the header only declares them.
MsgFindWinC::~MsgFindWinC() = default;

void MsgFindWinC::BuildPatternArea()
{
    Widget label = XtVaCreateManagedWidget("patternLabel", xmLabelWidgetClass, appForm,
                                           XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                           XmATTACH_FORM, nullptr);
    Widget form = XtVaCreateWidget("patternForm", xmFormWidgetClass, appForm, XmNtopAttachment,
                                   XmATTACH_WIDGET, XmNtopWidget, label, XmNleftAttachment,
                                   XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    // Made before the text field, whose right edge is attached to it.
    complexPB = XtVaCreateManagedWidget("complexPB", xmPushButtonWidgetClass, form,
                                        XmNtopAttachment, XmATTACH_FORM, XmNrightAttachment,
                                        XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(complexPB, XmNactivateCallback, ComplexCB, this);
    patternTF = CreateTextField(form, "patternTF", nullptr, 0);
    XtVaSetValues(patternTF, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_WIDGET,
                  XmNrightWidget, complexPB, nullptr);
    // Return in the field acts as the find-next button.
    XtAddCallback(patternTF, XmNactivateCallback, FindNextCB, this);
    XtAddCallback(patternTF, XmNvalueChangedCallback, SearchChangedCB, this);
    XtManageChild(patternTF);
    XtManageChild(form);
    // Focus is passed down in two steps, from the dialog's form to the inner form and from there
    // to the field.
    XtVaSetValues(appForm, XmNinitialFocus, form, nullptr);
    XtVaSetValues(form, XmNinitialFocus, patternTF, nullptr);
}

void MsgFindWinC::BuildToggles()
{
    Widget form = XtParent(patternTF);
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET);
    n++;
    XtSetArg(args[n], XmNtopWidget, form);
    n++;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM);
    n++;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM);
    n++;
    searchRC = std::make_unique<RowColC>(appForm, "searchRC", args, n);
    searchRC->Defer(true);
    searchRC->SetOrientation(GridOrder::ColMajor);
    searchRC->SetRowCount(1);
    searchRC->SetAllColAlignment(static_cast<unsigned char>(LineAlignment::Center));
    searchRC->SetAllColWidthAdjust(static_cast<int>(LineAdjust::Preferred));
    searchRC->SetAllColResize(true);
    searchRC->SetUniformCols(true);
    Widget toggles[3];
    // The case toggle has to stay last: UpdateToggles drops it by passing only the first two of
    // the same order.
    const char* names[] = {"searchHeadTB", "searchBodyTB", "searchCaseTB"};
    for (int i = 0; i < 3; ++i) {
        toggles[i] = XmCreateToggleButton(*searchRC, XtText(names[i]), nullptr, 0);
        XtAddCallback(toggles[i], XmNvalueChangedCallback, SearchChangedCB, this);
    }
    headTB = toggles[0];
    bodyTB = toggles[1];
    caseTB = toggles[2];
    searchRC->SetChildren(toggles, 3);
    searchRC->Defer(false);
    XtManageChild(*searchRC);
}

void MsgFindWinC::BuildButtons()
{
    AddButtonBox();
    const char* names[] = {"findPB", "findPrevPB", "findAllPB", "donePB", "helpPB"};
    Widget buttons[5];
    for (int i = 0; i < 5; ++i)
        buttons[i] = XmCreatePushButton(buttonRC, XtText(names[i]), nullptr, 0);
    XtAddCallback(buttons[0], XmNactivateCallback, FindNextCB, this);
    XtAddCallback(buttons[1], XmNactivateCallback, FindPrevCB, this);
    XtAddCallback(buttons[2], XmNactivateCallback, FindAllCB, this);
    XtAddCallback(buttons[3], XmNactivateCallback, DoHide, this);
    XtAddCallback(buttons[4], XmNactivateCallback, VekAppC::DoHelp, const_cast<char*>("helpcard"));
    XtManageChildren(buttons, 5);
}

void MsgFindWinC::Show()
{
    // Each showing starts afresh instead of stepping on from where the last find stopped.
    position = 0;
    UpdateToggles();
    VekDialogC::Show();
}

// imapMode records the layout now in place, so nothing is rearranged unless the kind of folder has
// changed. Its initial false agrees with the three toggles BuildToggles sets.
void MsgFindWinC::UpdateToggles()
{
    bool imap = CurrentIsImap();
    if (imap == imapMode)
        return;
    Widget toggles[] = {headTB, bodyTB, caseTB};
    if (imap) {
        searchRC->SetChildren(toggles, 2);
        XtUnmanageChild(caseTB);
    } else {
        searchRC->SetChildren(toggles, 3);
    }
    imapMode = imap;
}

// The server's matches belong to the old folder and are dropped in every case. A shown quick
// search adjusts its toggles, while a hidden one is brought up to date by its next Show. A complex
// search window is replaced only when it no longer fits the folder: going from a local to an IMAP
// folder hides complexWin and opens complexImapWin.
void MsgFindWinC::FolderChanged()
{
    matches.CriteriaChanged();
    if (IsShown()) {
        UpdateToggles();
    } else if (complexWin && complexWin->IsShown() && CurrentIsImap()) {
        complexWin->Hide();
        DoComplex();
    } else if (complexImapWin && complexImapWin->IsShown() && !CurrentIsImap()) {
        complexImapWin->Hide();
        DoComplex();
    }
}

// Opens the window that fits the folder current at this moment. Each of the two is made at its
// first use and then kept, hidden or shown, for the life of this dialog.
void MsgFindWinC::DoComplex()
{
    BusyCursor(true);
    Hide();
    if (CurrentIsImap()) {
        if (!complexImapWin)
            complexImapWin = std::make_unique<ComplexImapFindWinC>(shell);
        complexImapWin->Show();
    } else {
        if (!complexWin)
            complexWin = std::make_unique<ComplexFindWinC>(shell);
        complexWin->Show();
    }
    BusyCursor(false);
}

// ---- Matching.

static bool ToggleSet(Widget toggle)
{
    return XmToggleButtonGetState(toggle);
}

// Builds a finder for this one message. The find operations build one finder for the whole pass
// and call the other overload.
bool MsgFindWinC::MsgMatches(MsgC* message, const StringC& pattern) const
{
    return MsgMatches(message, TextFinderC(pattern.data, pattern.length, ToggleSet(caseTB)));
}

bool MsgFindWinC::MsgMatches(MsgC* message, const TextFinderC& finder) const
{
    return message->TestAndLetGo([&] {
        auto found = [&finder](const CharSpanC& text) { return finder.In(text.data, text.length); };
        // The headers are tried first, so the body is searched only when they gave no match. With
        // both toggles off no message matches.
        if (ToggleSet(headTB) && message->HeaderValueFound(found, finder.WithinLines()))
            return true;
        return ToggleSet(bodyTB) && message->BodyTextFound(found);
    });
}

// Header lines are held locally for IMAP messages too: only a body
// search goes to the server.
bool MsgFindWinC::ServerSearches() const
{
    // imapMode can lag behind the folder, since FolderChanged updates it only while this window is
    // shown; the folder itself is therefore asked too.
    return imapMode && ToggleSet(bodyTB) && CurrentIsImap();
}

bool MsgFindWinC::ImapSearch(const StringC& pattern)
{
    // The cast holds because PrepareTest comes here only after ServerSearches has found the folder
    // to be IMAP.
    auto* folder = static_cast<ImapFolderC*>(CurrentFolder());
    // In IMAP, TEXT covers header and body while BODY covers the body alone, so one request serves
    // both toggles.
    StringC criteria = ToggleSet(headTB) ? "TEXT " : "BODY ";
    criteria += ImapLiteral(pattern);
    return matches.Search(folder, criteria, Has8Bit(CharSpanC(pattern)));
}

// A local pass reads the messages of the folder file one after another:
// the file stays open for all of them.
bool MsgFindWinC::PrepareTest(const StringC& pattern)
{
    if (!ServerSearches()) {
        heldPass = std::make_unique<SearchPassC>(CurrentFolder());
        return true;
    }
    // Stepping through rows with unchanged criteria reuses the earlier result; the server is asked
    // only when one is needed.
    return !matches.Needed(CurrentFolder()) || ImapSearch(pattern);
}

bool MsgFindWinC::RowMatches(MsgC* message, const TextFinderC& finder) const
{
    // Here the finder is not used: the message's number is looked up in the server's result, so
    // the case toggle has no effect.
    if (ServerSearches())
        return matches.Includes(message->Number());
    return MsgMatches(message, finder);
}

// ---- The find operations.

bool MsgFindWinC::ReadPattern(StringC& pattern)
{
    ClearMessage();
    char* text = XmTextFieldGetString(patternTF);
    pattern = text ? text : "";
    XtFree(text);
    // Only a zero-length text is refused; a single blank is a valid pattern.
    if (pattern.length > 0)
        return true;
    SetInvalidColors(patternTF, true, true);
    ReportMessage("Please enter a search string", ERROR_MESSAGE);
    return false;
}

// After a failed server search the next find asks again.
void MsgFindWinC::EndFind(bool searched)
{
    // Ends the local pass, letting go of the storage it held; after a server search there is
    // nothing to release.
    heldPass.reset();
    if (searched)
        matches.Done();
    if (mailApp && mailApp->MainWin())
        mailApp->MainWin()->BusyCursor(false);
}

void MsgFindWinC::DoFindNext()
{
    FindOne(RowDirection::Next);
}

void MsgFindWinC::DoFindPrev()
{
    FindOne(RowDirection::Previous);
}

void MsgFindWinC::FindOne(RowDirection direction)
{
    StringC pattern;
    if (!ReadPattern(pattern))
        return;
    // Set only once the pattern is accepted, because the early return above does not pass through
    // EndFind, which restores the cursor.
    mailApp->MainWin()->BusyCursor(true);
    bool ready = PrepareTest(pattern);
    if (ready) {
        // One finder serves all rows of the pass, with the case toggle read once at its start.
        TextFinderC finder(pattern.data, pattern.length, ToggleSet(caseTB));
        FindRow(*this, position, direction,
                [&](MsgItemC* row) { return RowMatches(row->Msg(), finder); });
    }
    EndFind(ready);
}

void MsgFindWinC::DoFindAll()
{
    StringC pattern;
    if (!ReadPattern(pattern))
        return;
    mailApp->MainWin()->BusyCursor(true);
    // Unlike a single step, which goes on from the kept position, this covers the rows from the
    // start.
    position = 0;
    bool ready = PrepareTest(pattern);
    if (ready) {
        TextFinderC finder(pattern.data, pattern.length, ToggleSet(caseTB));
        FindAllRows(*this, position, [&](MsgItemC* row) { return RowMatches(row->Msg(), finder); });
    }
    EndFind(ready);
}

// ---- Callbacks.

void MsgFindWinC::FindNextCB(Widget, XtPointer self, XtPointer)
{
    static_cast<MsgFindWinC*>(self)->DoFindNext();
}

void MsgFindWinC::FindPrevCB(Widget, XtPointer self, XtPointer)
{
    static_cast<MsgFindWinC*>(self)->DoFindPrev();
}

void MsgFindWinC::FindAllCB(Widget, XtPointer self, XtPointer)
{
    static_cast<MsgFindWinC*>(self)->DoFindAll();
}

void MsgFindWinC::ComplexCB(Widget, XtPointer self, XtPointer)
{
    static_cast<MsgFindWinC*>(self)->DoComplex();
}

// Shared by the pattern field and all three toggles: any edit makes the kept server matches out of
// date, so the next server search asks again.
void MsgFindWinC::SearchChangedCB(Widget, XtPointer self, XtPointer)
{
    static_cast<MsgFindWinC*>(self)->matches.CriteriaChanged();
}
