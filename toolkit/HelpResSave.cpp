// Saving the help-resource editor's edits: the question, the file name, the
// file written through a complete new file renamed into place, and the
// edits joined to the database.
#include "toolkit/HelpResWinC.h"

#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/ReplaceFile.h"
#include "toolkit/HelpResFile.h"
#include "toolkit/ModalQueryDialog.h"

#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Destroys the dialog together with its shell. The display is fetched first, because the dialog
// may be gone after XtDestroyWidget; XSync then waits until the server has handled the requests.
void Dismiss(Widget dialog)
{
    Display* display = XtDisplay(dialog);
    XtDestroyWidget(XtParent(dialog));
    XSync(display, False);
}

}  // namespace

// True tells the caller to go on: there was nothing to save, the user declined to save, or the
// edits were saved.
bool HelpResWinC::CheckSave(bool offerCancel)
{
    if (edits[0].empty() && edits[1].empty() && edits[2].empty())
        return true;
    int answer = QUERY_WAITING;
    Widget dialog = CreateModalQueryDialog(appForm, "saveChangesWin", QueryDialogForm::Question,
                                           &answer);
    Widget no = XtCreateManagedWidget("noPB", xmPushButtonWidgetClass, dialog, nullptr, 0);
    XtAddCallback(no, XmNactivateCallback, QueryAnswerCB, &answer);
    if (!offerCancel)
        XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_CANCEL_BUTTON));
    QueryLoop(dialog, &answer);
    Dismiss(dialog);
    if (answer == QUERY_CANCEL)
        return false;
    // After OK the result is that of SaveResources, except that without offerCancel a failed or
    // abandoned save returns true as well.
    return answer != QUERY_OK || SaveResources() || !offerCancel;
}

// Asks again until the trimmed name is not empty or the user leaves the prompt. The name counts
// only when this returns true, as a rejected entry has already overwritten it.
bool HelpResWinC::AskFileName(StringC& name)
{
    int answer = QUERY_WAITING;
    Widget dialog = CreateModalQueryDialog(appForm, "fileNameWin", QueryDialogForm::Prompt,
                                           &answer);
    Widget field = XmSelectionBoxGetChild(dialog, XmDIALOG_TEXT);
    bool ok = false;
    while (QueryLoop(dialog, &answer) == QUERY_OK) {
        char* typed = XmTextFieldGetString(field);
        name = typed;
        XtFree(typed);
        name.Trim();
        if (name.length > 0) {
            ok = true;
            break;
        }
        PopupMessage("Please enter a file name", XmDIALOG_ERROR);
        SetInvalidColors(field, true, true);
    }
    Dismiss(dialog);
    return ok;
}

// An existing file is replaced only when the user says so.
static bool MayReplace(Widget parent, const StringC& name)
{
    struct stat status;
    // Whatever makes stat fail counts as no file to ask about; a path that cannot be written is
    // reported by WriteFile.
    if (stat(name.data, &status) != 0)
        return true;
    int answer = QUERY_WAITING;
    Widget dialog = CreateModalQueryDialog(parent, "replaceFileWin", QueryDialogForm::Question,
                                           &answer);
    StringC text("The file ");
    text += name;
    text += " exists.  Replace it?";
    XmString message = XmStringCreateLtoR(text.data, XtText(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(dialog, XmNmessageString, message, nullptr);
    // The dialog keeps its own copy of the message, so this one is freed here.
    XmStringFree(message);
    QueryLoop(dialog, &answer);
    Dismiss(dialog);
    return answer == QUERY_OK;
}

bool HelpResWinC::WriteFile(const StringC& name)
{
    ReplaceOptionsT options;
    options.renameOnly = true;
    options.newFileMode = 0644;
    ReplaceResultT result = ReplaceFile(
        name, 0,
        [this](FILE* out) {
            // Quick help, context help, help cards, in that order.
            for (int resource = 0; resource < 3; ++resource)
                if (!WriteSection(out, resource))
                    return false;
            // Text still in the buffer may fail to reach the file, on a full disk for instance;
            // flushing here turns that into a false return.
            return std::fflush(out) == 0;
        },
        false, options);
    if (result.replaced)
        return true;
    StringC text;
    if (result.stage == ReplaceStage::CreateSaveFile || result.stage == ReplaceStage::Resolve) {
        text = "Could not create ";
        text += name;
    } else {
        text = "Could not write ";
        text += name;
        text += "\n";
        // A failure without an error number is reported as an I/O error, since strerror(0) would
        // describe success.
        text += std::strerror(result.error ? result.error : EIO);
    }
    PopupMessage(text.data, XmDIALOG_ERROR);
    return false;
}

bool HelpResWinC::WriteSection(FILE* out, int resource)
{
    return WriteHelpResSection(out, resource, database[resource], edits[resource]);
}

bool HelpResWinC::SaveResources()
{
    StringC name;
    // The steps run in order and stop at the first that fails, so the question about an existing
    // file comes before the writing, and the edits stay pending unless the file was written.
    if (!AskFileName(name) || !MayReplace(appForm, name) || !WriteFile(name))
        return false;
    MergeEdits();
    return true;
}

// The saved edits become database entries, in the display's database too,
// so the running program uses them at once.
void HelpResWinC::MergeEdits()
{
    // db may be null here; XrmPutLineResource then creates a database and stores it through the
    // pointer, so XrmSetDatabase has to hand db back to the display after the loop.
    XrmDatabase db = XrmGetDatabase(XtDisplay(shell));
    for (int resource = 0; resource < 3; ++resource) {
        for (auto& edit : edits[resource]) {
            // This has to come before the moves below, which leave edit null.
            XrmPutLineResource(&db, edit->Line().data);
            CharSpanC path = edit->WidgetPath();
            bool replaced = false;
            for (auto& entry : database[resource]) {
                CharSpanC other = entry->WidgetPath();
                if (other.length == path.length && (path.length == 0 || other.Equals(path))) {
                    // The assignment destroys the old database entry, to which records may still
                    // point until they are matched again below.
                    entry = std::move(edit);
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                database[resource].push_back(std::move(edit));
        }
        // By now the list holds only null pointers, so it must be emptied before UpdateMatches is
        // given it.
        edits[resource].clear();
    }
    XrmSetDatabase(XtDisplay(shell), db);
    // All records are matched again, not just one subtree, because the entries replaced may have
    // been matched anywhere in the tree.
    for (const auto& record : records) {
        record->UpdateMatches(database, edits);
        record->UpdateItem();
    }
    // Fills the fields again, so that the paths, the load buttons and the edit marks follow the
    // merged entries.
    if (shown)
        ShowRecord(shown);
}
