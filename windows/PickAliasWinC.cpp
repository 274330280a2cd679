/*
 * Builds a dialog that lists aliases, searches them and hands the chosen ones to a callback.
 * ShowFor refills the items, puts them in the box and shows the dialog; the buttons, Return in the
 * text field and the opening of an item lead through small static callbacks to the public methods.
 * The picker owns the items while the box displays them, so they leave the box before Fill or the
 * destructor deletes any. The three searches run over the box's displayed order, and FindNext and
 * FindPrev share current as their starting point.
 */
#include "windows/PickAliasWinC.h"

#include "foundation/CaseFolding.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "prefs/AliasPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

namespace {

Widget Manage(Widget w)
{
    XtManageChild(w);
    return w;
}

Widget PushButton(Widget parent, const char* name, XtCallbackProc callback, XtPointer data)
{
    Widget button = XmCreatePushButton(parent, XtText(name), nullptr, 0);
    XtAddCallback(button, XmNactivateCallback, callback, data);
    return Manage(button);
}

PickAliasWinC* Self(XtPointer data)
{
    return static_cast<PickAliasWinC*>(data);
}

void FindNextCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->FindNext();
}

void FindPrevCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->FindPrev();
}

void FindAllCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->FindAll();
}

void OkCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoOk();
}

void ApplyCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->DoApply();
}

// Whether text holds what, the case of every letter ignored.
bool Contains(const CharSpanC& text, const StringC& what)
{
    return text.data && CaselessFinderC(what.data, what.length).In(text.data, text.length);
}

}  // namespace

// Each part is attached to widgets made before it: the find form stands on expandTB, and the box
// fills the room between the title and the find form, so the build calls must keep this order.
PickAliasWinC::PickAliasWinC(Widget parentWidget) : VekDialogC("pickAliasWin", parentWidget)
{
    titleLabel = Manage(XmCreateLabel(appForm, XtText("titleLabel"), nullptr, 0));
    XtVaSetValues(titleLabel, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    expandTB = Manage(XmCreateToggleButton(appForm, XtText("expandTB"), nullptr, 0));
    XtVaSetValues(expandTB, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  nullptr);
    BuildFindForm();
    BuildBox();
    BuildButtons();
    ShowInfoMsg();
    AddHelpCallbacks();
    AddHelpCallbacks(box->Form(), true);
    XtAddCallback(Shell(), XmNpopupCallback, PoppedUpCB, this);
}

// The box's items go first; the picker's own list owns them.
PickAliasWinC::~PickAliasWinC()
{
    box->RemoveAllItems();
    // The view was made on the box, so it goes first, and both go before the items, which member
    // destruction alone would leave until after the loop.
    listView.reset();
    box.reset();
    for (unsigned i = 0; i < items.Size(); i++)
        delete items[i];
}

void PickAliasWinC::BuildFindForm()
{
    findForm = XmCreateForm(appForm, XtText("findForm"), nullptr, 0);
    XtVaSetValues(findForm, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, expandTB,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget label = Manage(XmCreateLabel(findForm, XtText("findLabel"), nullptr, 0));
    findTF = Manage(XmCreateTextField(findForm, XtText("findTF"), nullptr, 0));
    Widget next = PushButton(findForm, "findNextPB", FindNextCB, this);
    Widget prev = PushButton(findForm, "findPrevPB", FindPrevCB, this);
    Widget all = PushButton(findForm, "findAllPB", FindAllCB, this);
    XtAddCallback(findTF, XmNactivateCallback, FindNextCB, this);
    XtVaSetValues(label, XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    // The buttons are chained leftward from the right edge, all, prev, next, so the text field
    // between the label and next takes up the width that is left.
    XtVaSetValues(all, XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(prev, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, all, XmNtopAttachment,
                  XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(next, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, prev, XmNtopAttachment,
                  XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtVaSetValues(findTF, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label,
                  XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, next, XmNtopAttachment,
                  XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
    XtManageChild(findForm);
}

void PickAliasWinC::BuildBox()
{
    Arg args[5];
    XtSetArg(args[0], XmNtopAttachment, XmATTACH_WIDGET);
    XtSetArg(args[1], XmNtopWidget, titleLabel);
    XtSetArg(args[2], XmNbottomAttachment, XmATTACH_WIDGET);
    XtSetArg(args[3], XmNbottomWidget, findForm);
    XtSetArg(args[4], XmNleftAttachment, XmATTACH_FORM);
    box = std::make_unique<VBoxC>(appForm, "aliasBox", args, 5);
    XtVaSetValues(box->Form(), XmNrightAttachment, XmATTACH_FORM, nullptr);
    box->DisablePopup();
    box->HideStatus();
    box->AddSelectChangeCallback(SelectionChanged, this);
    listView = std::make_unique<FieldViewC>(box.get());
    viewIndex = box->AddView(listView.get());
    box->SetView(viewIndex);
    StringListC titles;
    titles.Append(GetStringResource(box->Form(), "keyColumnTitle", "Key"));
    titles.Append(GetStringResource(box->Form(), "valueColumnTitle", "Value"));
    listView->SetTitles(titles);
    listView->HidePixmaps();
    XtManageChild(box->Form());
}

void PickAliasWinC::BuildButtons()
{
    AddButtonBox();
    okPB = PushButton(buttonRC, "okPB", OkCB, this);
    applyPB = PushButton(buttonRC, "applyPB", ApplyCB, this);
    PushButton(buttonRC, "donePB", DoHide, this);
    PushButton(buttonRC, "helpPB", VekAppC::DoHelp, XtText("helpcard"));
    XtVaSetValues(topForm, XmNdefaultButton, okPB, nullptr);
    // Nothing is selected yet; SelectionChanged turns both buttons on and off from here on.
    XtSetSensitive(okPB, False);
    XtSetSensitive(applyPB, False);
}

void PickAliasWinC::SetCallback(CallbackFn fn, void* data)
{
    callback = fn;
    callbackData = data;
}

void PickAliasWinC::ShowFor(const char* fieldName)
{
    BusyCursor(true);
    StringC title = GetStringResource(titleLabel, "labelString", "$FIELD field");
    title.ReplaceAll("$FIELD", fieldName);
    XmString label = XmStringCreateLocalized(title.data ? title.data : XtText(""));
    XtVaSetValues(titleLabel, XmNlabelString, label, nullptr);
    XmStringFree(label);
    box->DeferRefresh(true);
    // The old items must leave the box before Fill, which renames some and may delete others.
    box->RemoveAllItems();
    Fill();
    box->AddItems(items);
    box->DeferRefresh(false);
    // The old value is an index into the previous listing and means nothing in the new one, so the
    // next search starts over from an end.
    current = -1;
    BusyCursor(false);
    Show();
}

// The personal, group and other aliases in that order, reusing the items
// of the last fill; the box sorts them by name.
void PickAliasWinC::Fill()
{
    AliasPrefC& aliases = AliasPrefs();
    // n runs on across the three dictionaries and is the index of the next item to reuse: after a
    // fill of 5 aliases, a fill of 3 rewrites items 0 to 2 and the last loop deletes items 4 and
    // 3.
    unsigned n = 0;
    for (StringDictC* dict :
         {&aliases.personalAliases, &aliases.groupAliases, &aliases.otherAliases}) {
        for (unsigned i = 0; i < dict->Size(); i++, n++) {
            const StringC& key = *dict->KeyAt(i);
            VItemC* item;
            if (n < items.Size()) {
                item = items[n];
                item->SetName(key.data);
                item->SetLabel(key.data);
            } else {
                item = new VItemC(key.data ? key.data : "");
                // Only a new item needs the callback; a reused one got it when it was made.
                item->AddToCallbackChain(VItemC::Chain::Open, ItemOpened, this);
                items.Append(item);
            }
            StringListC fields;
            // Field 0 is the name and field 1 the value, the order of the column titles and the
            // two fields Matches searches.
            fields.Append(key);
            fields.Append(*dict->ValueAt(i));
            item->SetFields(fields);
        }
    }
    while (items.Size() > n) {
        VItemC* surplus = items[items.Size() - 1];
        items.Remove(items.Size() - 1);
        delete surplus;
    }
}

void PickAliasWinC::DoApply()
{
    // The picks start empty each time, so Picked holds just this Apply's names, in the order of
    // the box's selection, when the callback runs.
    picked = StringListC();
    bool expand = XmToggleButtonGetState(expandTB);
    const VItemListC& selected = box->SelectedItems();
    for (unsigned i = 0; i < selected.Size(); i++) {
        const StringC& name = selected[i]->Name();
        picked.Append(expand ? AliasPrefs().Expand(name, 1, true) : name);
    }
    if (callback)
        callback(this, callbackData);
}

void PickAliasWinC::DoOk()
{
    // The callback runs before the dialog is hidden, and the dialog goes whether or not anything
    // was picked.
    DoApply();
    Hide();
}

bool PickAliasWinC::SearchText(StringC& text)
{
    Message(" ");
    char* value = XmTextFieldGetString(findTF);
    text = value ? value : "";
    // Motif hands back a copy that the caller frees; XtFree takes null too.
    XtFree(value);
    text.Trim();
    if (text.length)
        return true;
    SetInvalidColors(findTF, true, true);
    PopupMessage("Please enter a search string", XmDIALOG_ERROR);
    return false;
}

bool PickAliasWinC::Matches(const VItemC* item, const StringC& text) const
{
    return Contains(item->Field(0), text) || Contains(item->Field(1), text);
}

void PickAliasWinC::Found(int index)
{
    VItemC* item = box->DisplayedItems()[static_cast<unsigned>(index)];
    box->SelectItemOnly(item, true);
    listView->ShowItem(item);
    current = index;
}

void PickAliasWinC::NoMatch()
{
    XBell(XtDisplay(appForm), GeneralPrefs().bellVolume);
    Message("No match");
}

void PickAliasWinC::FindNext()
{
    StringC text;
    if (!SearchText(text))
        return;
    const VItemListC& shown = box->DisplayedItems();
    int n = static_cast<int>(shown.Size());
    for (int k = 1; k <= n; k++) {
        // Starts one row after current and wraps: with 5 rows and current 3 the order is 4, 0, 1,
        // 2, 3, so the current row comes last and a sole match is found again. Without a valid
        // current the first row tried is 0.
        int i = ((current < 0 || current >= n ? -1 : current) + k) % n;
        if (Matches(shown[static_cast<unsigned>(i)], text)) {
            Found(i);
            return;
        }
    }
    NoMatch();
}

void PickAliasWinC::FindPrev()
{
    StringC text;
    if (!SearchText(text))
        return;
    const VItemListC& shown = box->DisplayedItems();
    int n = static_cast<int>(shown.Size());
    // Without a valid current the walk starts just past the end, so the last row is tried first.
    int from = current < 0 || current >= n ? n : current;
    for (int k = 1; k <= n; k++) {
        // The remainder of a negative number is never positive in C++, hence the added n: with 5
        // rows and from 0, the first step gives -1, then 4.
        int i = ((from - k) % n + n) % n;
        if (Matches(shown[static_cast<unsigned>(i)], text)) {
            Found(i);
            return;
        }
    }
    NoMatch();
}

void PickAliasWinC::FindAll()
{
    StringC text;
    if (!SearchText(text))
        return;
    const VItemListC& shown = box->DisplayedItems();
    VItemC* first = nullptr;
    box->DeferRefresh(true);
    for (unsigned i = 0; i < shown.Size(); i++) {
        if (!Matches(shown[i], text))
            continue;
        if (!first)
            first = shown[i];
        // This adds to the selection where Found replaces it, and current stays put, so a later
        // FindNext still goes on from the last single match.
        box->SelectItem(shown[i], true);
    }
    box->DeferRefresh(false);
    if (first)
        listView->ShowItem(first);
    else
        NoMatch();
}

void PickAliasWinC::ItemOpened(void* item, void* self)
{
    auto* picker = static_cast<PickAliasWinC*>(self);
    // Opening an item drops the rest of the selection first, so DoOk hands over this one alone.
    picker->box->SelectItemOnly(static_cast<VItemC*>(item), true);
    picker->DoOk();
}

void PickAliasWinC::SelectionChanged(void*, void* self)
{
    auto* picker = static_cast<PickAliasWinC*>(self);
    Boolean any = picker->box->SelectedItems().Size() > 0 ? True : False;
    XtSetSensitive(picker->okPB, any);
    XtSetSensitive(picker->applyPB, any);
}

void PickAliasWinC::PoppedUpCB(Widget, XtPointer self, XtPointer)
{
    Self(self)->box->SetView(Self(self)->viewIndex);
}
