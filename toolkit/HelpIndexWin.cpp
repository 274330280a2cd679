// The help index: the titles of every card, database by database, to pick
// a card from.
#include "toolkit/HelpC.h"

#include "foundation/MessageReporterC.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/HelpWidgetsC.h"

#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>

#include <vector>

// Extra push buttons made as children of a message box are laid out by it in the same row as its
// own buttons.
static Widget IndexButton(Widget dialog, const char* name, XtCallbackProc proc, void* self)
{
    Widget button = XtCreateManagedWidget(name, xmPushButtonWidgetClass, dialog, nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, proc, self);
    return button;
}

// Builds the dialog and fills the list once. Later changes to the databases do not reach the list,
// so the window has to be destroyed and made again to show them.
void HelpC::CreateIndexWin()
{
    index = std::make_unique<HelpIndexWidgetsC>();
    // Xt copies callback lists when the widget is created, so these local arrays may go out of
    // scope; the null entry ends each list.
    XtCallbackRec okList[] = {{IndexOkCB, this}, {nullptr, nullptr}};
    XtCallbackRec helpList[] = {{IndexHelpCB, this}, {nullptr, nullptr}};
    Arg args[4];
    Cardinal n = 0;
    // Without this the message box would unmanage itself when OK is pressed; the index is to stay
    // up while cards are shown.
    XtSetArg(args[n], XmNautoUnmanage, False);
    n++;
    // A template dialog makes only the buttons it is given a callback or label for. This entry is
    // what makes the OK button fetched below exist.
    XtSetArg(args[n], XmNokCallback, okList);
    n++;
    XtSetArg(args[n], XmNhelpCallback, helpList);
    n++;
    if (vekApp->messagePixmap) {
        XtSetArg(args[n], XmNsymbolPixmap, vekApp->messagePixmap);
        n++;
    }
    Widget dialog = XmCreateTemplateDialog(vekApp->appShell, XtText("helpIndexWin"), args, n);
    indexWin.dialog = dialog;
    XtAddCallback(dialog, XmNdestroyCallback, IndexGoneCB, this);
    index->ok = XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON);
    index->next = IndexButton(dialog, "nextPB", IndexNextCB, this);
    index->prev = IndexButton(dialog, "prevPB", IndexPrevCB, this);
    // Escape is Done: the index has no Cancel of its own.
    XtVaSetValues(dialog, XmNcancelButton, IndexButton(dialog, "donePB", IndexDoneCB, this),
                  nullptr);

    // One line for each card, in the order of dbFiles and of the cards within each. IndexLineOf
    // and ShowIndexEntry count in the same order, so a card without a title must still get its
    // empty line or all later lines would shift.
    std::vector<XmString> titles;
    for (const auto& db : dbFiles)
        for (unsigned i = 0; i < db->CardCount(); ++i)
            titles.push_back(XmStringCreateLocalized(
                db->Card(i)->title.data ? db->Card(i)->title.data : XtText("")));
    n = 0;
    XtSetArg(args[n], XmNitems, titles.data());
    n++;
    XtSetArg(args[n], XmNitemCount, static_cast<int>(titles.size()));
    n++;
    XtSetArg(args[n], XmNselectionPolicy, XmBROWSE_SELECT);
    n++;
    index->list = XmCreateScrolledList(dialog, XtText("indexList"), args, n);
    // The list copied the strings when it was created, so these are ours to free.
    for (XmString title : titles)
        XmStringFree(title);
    XtAddCallback(index->list, XmNbrowseSelectionCallback, IndexSelectCB, this);
    XtAddCallback(index->list, XmNdefaultActionCallback, IndexDefaultCB, this);
    XtManageChild(index->list);
}

// A save destroys the window so that the next use shows the new titles;
// its pointers go at once, so that a window made again before the old one
// is gone is never taken for it.
void HelpC::DestroyIndexWin()
{
    Widget dialog = indexWin.dialog;
    if (!dialog)
        return;
    // Xt may finish a destruction later, so the callback is removed first and cannot run for a
    // window already forgotten here.
    XtRemoveCallback(dialog, XmNdestroyCallback, IndexGoneCB, this);
    indexWin.Forget();
    index.reset();
    indexHelpWin = nullptr;
    // The parent is the dialog shell that Motif made around the template; destroying it takes the
    // dialog with it.
    if (vekApp && vekApp->displayOpen)
        XtDestroyWidget(XtParent(dialog));
}

// Handles a dialog destroyed by other means than DestroyIndexWin. The widget is compared first, so
// that the end of one window does not clear the pointers of another.
void HelpC::IndexGoneCB(Widget w, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    if (me->indexWin.dialog != w)
        return;
    me->indexWin.Forget();
    me->index.reset();
    me->indexHelpWin = nullptr;
}

// The 1-based line of card in the index, or 0.
static int IndexLineOf(const std::vector<std::unique_ptr<HelpDbFileC>>& dbFiles,
                       const HelpCardC* card)
{
    // Counts the cards of the databases passed so far. With databases of 3 and 5 cards, the third
    // card of the second is at i = 2 and gives 3 + 2 + 1 = 6.
    int before = 0;
    for (const auto& db : dbFiles) {
        if (db.get() == card->dbFile) {
            for (unsigned i = 0; i < db->CardCount(); ++i)
                if (db->Card(i) == card)
                    return before + static_cast<int>(i) + 1;
            return 0;
        }
        before += static_cast<int>(db->CardCount());
    }
    return 0;
}

void HelpC::ShowIndex(Widget parent)
{
    if (!HasHelp()) {
        ReportMessage("There are no help files available.", ERROR_MESSAGE, parent);
        return;
    }
    if (!indexWin.dialog)
        CreateIndexWin();
    int line = current ? IndexLineOf(dbFiles, current) : 0;
    if (line > 0) {
        // True makes the list call IndexSelectCB, and through it UpdateIndexButtons sets
        // index->position. Deselecting makes no such call, so the other branch sets the position
        // and the buttons itself.
        XmListSelectPos(index->list, line, True);
    } else {
        XmListDeselectAllItems(index->list);
        index->position = 1;
        UpdateIndexButtons();
    }
    SelectIndexPosition(index->position);
    indexWin.ShowOver(parent, true);
}

// Scrolls so that the line at position is visible.
void HelpC::SelectIndexPosition(int position)
{
    int top = 1, visible = 1;
    XtVaGetValues(index->list, XmNtopItemPosition, &top, XmNvisibleItemCount, &visible, nullptr);
    if (position < top)
        XmListSetPos(index->list, position);
    else if (position >= top + visible)
        XmListSetBottomPos(index->list, position);
}

// Takes the selection over into index->position and sets the buttons to match. Without a single
// selected line the position keeps its old value and all three buttons are disabled.
void HelpC::UpdateIndexButtons()
{
    // Stays null when nothing is selected, which XtFree accepts; otherwise the list allocates the
    // array and the caller must free it.
    int* selected = nullptr;
    int count = 0, items = 0;
    bool one = XmListGetSelectedPos(index->list, &selected, &count) && count == 1;
    if (one)
        index->position = selected[0];
    XtFree(reinterpret_cast<char*>(selected));
    XtVaGetValues(index->list, XmNitemCount, &items, nullptr);
    XtSetSensitive(index->next, one && index->position < items);
    XtSetSensitive(index->prev, one && index->position > 1);
    XtSetSensitive(index->ok, one);
}

void HelpC::ShowIndexEntry(int position)
{
    for (const auto& db : dbFiles) {
        int count = static_cast<int>(db->CardCount());
        if (position > count) {
            position -= count;
            continue;
        }
        if (position < 1)
            return;
        HelpCardC* card = db->Card(static_cast<unsigned>(position - 1));
        Widget over = indexWin.Requester();
        // The name alone decides the window: cards whose name ends in "glo" go to the glossary.
        if (card->name.length >= 3 && card->name.EndsWith("glo", 3, card->name.length - 1, true))
            ShowGlossary(card, over);
        else
            ShowCard(card, over);
        return;
    }
}

void HelpC::IndexSelectCB(Widget, XtPointer self, XtPointer)
{
    static_cast<HelpC*>(self)->UpdateIndexButtons();
}

void HelpC::IndexDefaultCB(Widget, XtPointer self, XtPointer callData)
{
    HelpC* me = static_cast<HelpC*>(self);
    int line = static_cast<XmListCallbackStruct*>(callData)->item_position;
    // Selecting with notification brings index->position and the buttons up to date before the
    // card is shown.
    XmListSelectPos(me->index->list, line, True);
    me->ShowIndexEntry(line);
}

void HelpC::IndexOkCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    // The position is that of the selected line, since the OK button is enabled only while exactly
    // one is selected.
    me->ShowIndexEntry(me->index->position);
}

// Selects the line step away from the selected one and shows its card.
static void StepIndex(HelpC* help, Widget list, int& position, int step)
{
    int items = 0;
    XtVaGetValues(list, XmNitemCount, &items, nullptr);
    int line = position + step;
    if (line < 1 || line > items)
        return;
    XmListSelectPos(list, line, True);
    // The reference points into the index widgets, so it is written before the card is shown. The
    // callers test index again afterwards and allow for it being gone by then.
    position = line;
    help->ShowIndexEntry(line);
}

void HelpC::IndexNextCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    StepIndex(me, me->index->list, me->index->position, 1);
    if (me->index)
        me->SelectIndexPosition(me->index->position);
}

void HelpC::IndexPrevCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    StepIndex(me, me->index->list, me->index->position, -1);
    if (me->index)
        me->SelectIndexPosition(me->index->position);
}

void HelpC::IndexDoneCB(Widget, XtPointer self, XtPointer)
{
    // Hides the index but keeps it, so the next ShowIndex needs no new list.
    XtUnmanageChild(static_cast<HelpC*>(self)->indexWin.dialog);
}

void HelpC::IndexHelpCB(Widget, XtPointer self, XtPointer)
{
    HelpC* me = static_cast<HelpC*>(self);
    Widget window = me->indexWin.dialog;
    StringC text = GetStringResource(window, "helpString", "helpString");
    Widget dialog = me->HelpOnHelp(window, me->indexHelpWin, "indexHelpWin", text.data);
    XtUnmanageChild(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
}
