/*
 * Finds help cards by name in the loaded databases, sends them to the help or glossary window, and
 * asks about unsaved changes. The constructor loads the files a resource names and registers
 * ExitCB, which questions the user at exit; the destructor then writes the edits still pending.
 * ShowHelp climbs the widget tree for a card name and looks it up in load order. CheckSave runs a
 * modal query and turns the window's fields into an edit, which FileEdit takes over.
 */
#include "toolkit/HelpC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "shell/ModalQuery.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "toolkit/HelpResWinC.h"
#include "toolkit/HelpWidgetsC.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/SelectioB.h>
#include <Xm/Text.h>

static const char* const noHelpText = "There are no help files available.";

HelpC::HelpC(bool editHelp) : editable(editHelp)
{
    Trace(1, "%s", editable ? "Helpcards can be edited" : "Helpcards cannot be edited");
    Widget shell = vekApp ? vekApp->appShell : nullptr;
    // Without an application shell there is no resource to read, so no database is loaded and
    // HasHelp stays false.
    if (!shell)
        return;
    StringC defaultFiles = vekApp->name + ".hlp";
    LoadDbFiles(GetStringResource(shell, "helpcardDbFiles", defaultFiles.data));
    vekApp->AddExitCallback(ExitCB, this);
}

// The card on screen and the help resources are asked about while the
// display is still up and the user asked for the exit; a forced exit (a
// signal, a lost display) asks nothing.  Help card edits already filed are
// written by the destructor either way.
void HelpC::ExitCB(void* callData, void* self)
{
    auto* record = static_cast<ExitRecordT*>(callData);
    HelpC* help = static_cast<HelpC*>(self);
    if (!record || record->forced || !vekApp || !vekApp->displayOpen)
        return;
    // Cancel is not offered and the result is ignored, because the exit goes on whatever the
    // answer is.
    help->CheckSave(false);
    if (help->resWin)
        help->resWin->CheckSave(false);
}

HelpC::~HelpC()
{
    if (vekApp)
        vekApp->RemoveExitCallback(ExitCB, this);
    // The windows outlive the manager until the application shell goes:
    // their destroy callbacks must not reach it then.
    for (Widget* slot :
         {&helpWin.dialog, &glossWin.dialog, &helpHelpWin, &glossHelpWin, &indexHelpWin})
        if (*slot)
            XtRemoveCallback(*slot, XmNdestroyCallback, HelpDialogGoneCB, slot);
    // This callback was given the manager itself and not a slot, so it is removed apart from the
    // others.
    if (indexWin.dialog)
        XtRemoveCallback(indexWin.dialog, XmNdestroyCallback, IndexGoneCB, this);
    if (HasPendingEdits())
        SaveDbFiles();
    delete resWin;
}

void HelpC::LoadDbFiles(const CharSpanC& names)
{
    unsigned pos = 0;
    while (pos < names.length) {
        CharSpanC word = names.NextWord(pos, " \t");
        if (word.length == 0)
            break;
        // The word is a span inside names, so the pointer difference is its start. In "a.hlp
        // b.hlp" the first word starts at 0 and is 5 long, so the next search begins at 5, on the
        // blank.
        pos = static_cast<unsigned>(word.data - names.data) + word.length;
        auto db = std::make_unique<HelpDbFileC>(StringC(word).data);
        // A file that did not load is freed here with db, which lets HasHelp simply test for an
        // empty list.
        if (!db->loaded)
            continue;
        Trace(2, "Loaded help db: %s", db->path.data);
        dbFiles.push_back(std::move(db));
    }
}

HelpCardC* HelpC::FindCard(const CharSpanC& name) const
{
    if (name.length == 0)
        return nullptr;
    for (const auto& db : dbFiles) {
        Trace(2, "Checking help db: %s", db->path.data);
        if (HelpCardC* card = db->FindCard(name))
            return card;
    }
    return nullptr;
}

StringC HelpC::GetCardName(Widget w, const char* resourceName)
{
    const char* resource = resourceName ? resourceName : "helpcard";
    // An empty value counts as unset, so the climb goes on. XtParent gives null above the topmost
    // shell, which ends the loop.
    for (Widget widget = w; widget; widget = XtParent(widget)) {
        StringC name = GetStringResource(widget, resource, "");
        if (name.length > 0)
            return name;
    }
    return StringC("");
}

HelpCardC* HelpC::FindCardForWidget(Widget w, const char* resourceName) const
{
    return HasHelp() ? FindCard(GetCardName(w, resourceName)) : nullptr;
}

// start, the name, then where it was looked for.
StringC HelpC::NotFoundText(const char* start, const StringC& name) const
{
    StringC text(start);
    text += name;
    if (dbFiles.size() == 1) {
        text += "in the help file: ";
        text += dbFiles[0]->path;
        return text;
    }
    text += "in any of the help files:\n";
    for (const auto& db : dbFiles) {
        text += "   ";
        text += db->path;
        text += "\n";
    }
    return text;
}

static bool IsGlossaryName(const StringC& name)
{
    // The length is tested first so that length - 1 is not taken of an empty name.
    return name.length >= 3 && name.EndsWith("glo", 3, name.length - 1, true);
}

void HelpC::ShowHelp(Widget w, const char* resourceName, Widget parent)
{
    if (!HasHelp()) {
        ShowMessageText(noHelpText, parent);
        return;
    }
    // GetCardName has the same default, but the message below needs the resource's name too.
    const char* resource = resourceName ? resourceName : "helpcard";
    StringC name = GetCardName(w, resource);
    if (name.length == 0) {
        StringC text = StringC("I could not find a \"") + resource +
                       "\" resource for the widget \"" + XtName(w) + "\"";
        ShowMessageText(text.data, parent);
        return;
    }
    HelpCardC* card = FindCard(name);
    if (!card) {
        StringC start("I could not find the help card \"");
        StringC rest = StringC("\" for the widget \"") + XtName(w) + "\"\n";
        // The added part ends with a line feed, so the place searched, which NotFoundText puts
        // straight after it, begins a new line.
        ShowMessageText(NotFoundText(start.data, name + rest).data, parent);
        return;
    }
    if (IsGlossaryName(card->name))
        ShowGlossary(card, parent);
    else
        ShowCard(card, parent);
}

void HelpC::ShowResourceEditor()
{
    HelpResWin()->Show();
}

HelpResWinC* HelpC::HelpResWin()
{
    if (!resWin)
        resWin = new HelpResWinC(vekApp->appShell);
    return resWin;
}

void HelpC::DetachFromShell(Widget shell)
{
    // DetachFrom ignores a shell that is not its window's requester, so all three can be told
    // without a test.
    for (HelpAttachC* window : {&helpWin, &glossWin, &indexWin})
        window->DetachFrom(shell);
}

void HelpC::HideTrevanButtons()
{
    trevanHidden = true;
    for (Widget dialog : {helpWin.dialog, glossWin.dialog}) {
        if (!dialog)
            continue;
        XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
        // Escape in a Motif dialog activates its cancel button. With that button unmanaged, the
        // role passes to the Done button.
        XtVaSetValues(dialog, XmNcancelButton, XtNameToWidget(dialog, "donePB"), nullptr);
    }
}

// A modal dialog's close box answers as Cancel.
static void CloseMeansCancel(Widget dialog, int* answer)
{
    Widget shell = XtParent(dialog);
    // Motif would otherwise act on the close itself. With XmDO_NOTHING only the callback runs; it
    // keeps the address of answer, which must therefore live as long as the dialog.
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom close = XmInternAtom(XtDisplay(shell), XtText("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, close, QueryCloseCB, answer);
}

bool HelpC::CheckSave(bool offerCancel)
{
    if (!modified || !help)
        return true;
    Arg args[1];
    XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    Widget dialog = XmCreateQuestionDialog(helpWin.dialog, XtText("saveChangesWin"), args, 1);
    if (vekApp && vekApp->questionPixmap)
        XtVaSetValues(dialog, XmNsymbolPixmap, vekApp->questionPixmap, nullptr);
    int answer = QUERY_WAITING;
    Widget no = XtCreateManagedWidget("noPB", xmPushButtonWidgetClass, dialog, nullptr, 0);
    XtAddCallback(no, XmNactivateCallback, QueryAnswerCB, &answer);
    XtAddCallback(dialog, XmNokCallback, QueryAnswerCB, &answer);
    XtAddCallback(dialog, XmNcancelCallback, QueryAnswerCB, &answer);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    if (!offerCancel) {
        // Escape answers No, which leaves the help file as it is.
        XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
        EscapePresses(dialog, no);
    }
    CloseMeansCancel(dialog, &answer);
    QueryLoop(dialog, &answer);
    Display* display = XtDisplay(dialog);
    // The create function wraps the box in a dialog shell of its own, so destroying the parent
    // removes both. The callbacks point at the local answer, so the dialog must not stay behind
    // when this method returns.
    XtDestroyWidget(XtParent(dialog));
    XSync(display, False);
    // Cancel leaves the modified mark set, so the changes stay on screen and the next check asks
    // again.
    if (answer == QUERY_CANCEL)
        return false;
    if (answer == QUERY_OK) {
        std::unique_ptr<HelpCardEditC> edit = EditFromFields();
        // A null helpCard means the fields describe a new card. With exactly one database it goes
        // there; with none or several the user names a file, and cancelling that prompt stops the
        // caller with the changes still marked.
        if (!helpCard) {
            if (dbFiles.size() == 1) {
                edit->dbFile = dbFiles[0].get();
                edit->dbPath = dbFiles[0]->path;
            } else if (!AskDbFileName(edit->dbPath)) {
                return false;
            }
        }
        FileEdit(helpCard, std::move(edit));
    }
    // This runs for No as well, so changes the user declined to keep do not raise the question
    // again.
    SetModified(false);
    return true;
}

bool HelpC::AskDbFileName(StringC& path)
{
    Arg args[1];
    XtSetArg(args[0], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL);
    Widget dialog = XmCreatePromptDialog(helpWin.dialog, XtText("dbFileNameWin"), args, 1);
    if (vekApp && vekApp->questionPixmap)
        XtVaSetValues(dialog, XmNsymbolPixmap, vekApp->questionPixmap, nullptr);
    XtUnmanageChild(XmSelectionBoxGetChild(dialog, XmDIALOG_HELP_BUTTON));
    int answer = QUERY_WAITING;
    XtAddCallback(dialog, XmNokCallback, QueryAnswerCB, &answer);
    XtAddCallback(dialog, XmNcancelCallback, QueryAnswerCB, &answer);
    CloseMeansCancel(dialog, &answer);
    Widget field = XmSelectionBoxGetChild(dialog, XmDIALOG_TEXT);
    bool ok = false;
    // The same dialog serves every attempt: a name that is empty after trimming is reported, its
    // field is marked, and the loop waits again. Since path is overwritten each time, it counts
    // only when the result is true.
    while (QueryLoop(dialog, &answer) == QUERY_OK) {
        char* typed = XmTextGetString(field);
        path = typed;
        XtFree(typed);
        path.Trim();
        if (path.length > 0) {
            ok = true;
            break;
        }
        ReportMessage("Please enter a file name", ERROR_MESSAGE, dialog);
        SetInvalidColors(field, true, true);
    }
    Display* display = XtDisplay(dialog);
    XtDestroyWidget(XtParent(dialog));
    XSync(display, False);
    return ok;
}

static HelpSystemC* MakeHelp(bool editable)
{
    return new HelpC(editable);
}

void InstallHelp()
{
    // The databases are read when MakeHelp runs, since the HelpC constructor does the loading.
    SetHelpMaker(MakeHelp);
}
