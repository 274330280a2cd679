// What the help-resource editor does: reading the database, picking and
// showing widgets, taking edits, and saving them.
#include "toolkit/HelpResWinC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "shell/CreateTextField.h"
#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/ReplaceFile.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/HelpC.h"
#include "toolkit/HelpResFile.h"
#include "toolkit/VBoxC.h"

#include <X11/Shell.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// Only the first call sets up the titles and the empty fields and starts the reading of the
// database; later calls just show the window again, with whatever records and edits it still
// holds.
void HelpResWinC::Show()
{
    VekMainWinC::Show();
    if (initialized)
        return;
    initialized = true;
    StringListC titles;
    titles.AllowDuplicates(true);
    for (const char* title :
         {"quickHelp", "contextHelp", "helpcard", "Widget Type", "Short Name", "Long Name"})
        titles.Append(StringC(title));
    fieldView->SetTitles(titles);
    fieldView->ShowPixmaps();
    widgetBox->SetView(fieldViewIndex);
    ShowModMarks(false);
    ShowNoRecord();
    // A timeout of 0 lets Show return first; the database is read once control is back in the
    // event loop.
    XtAppAddTimeOut(vekApp->context, 0, InitTimerCB, this);
}

void HelpResWinC::InitTimerCB(XtPointer self, XtIntervalId*)
{
    static_cast<HelpResWinC*>(self)->ParseResourceDb();
}

// The database is read where it is: no copy of it goes to a file.
void HelpResWinC::ParseResourceDb()
{
    BusyCursor(true);
    Message("Reading resource database");
    // ReadHelpResources appends, so the lists have to be empty before it runs.
    for (auto& list : database)
        list.clear();
    ReadHelpResources(XrmGetDatabase(XtDisplay(shell)), database);
    StringC text("Reading resource database: ");
    text += static_cast<unsigned>(database[0].size() + database[1].size() + database[2].size());
    Message(text.data);
    Message(" ");
    BusyCursor(false);
}

HelpResWidgetC* HelpResWinC::RecordOf(Widget w) const
{
    for (const auto& record : records)
        if (record->widget == w)
            return record.get();
    return nullptr;
}

// The items leave the box before the records that hold them are destroyed. The destroy callbacks
// come off as well, or a widget loaded again would carry the same callback twice.
void HelpResWinC::ClearRecords()
{
    widgetBox->RemoveAllItems();
    for (const auto& record : records)
        XtRemoveCallback(record->widget, XtNdestroyCallback, WidgetGoneCB, this);
    records.clear();
    shown = nullptr;
}

void HelpResWinC::AddWidgetTree(Widget w)
{
    // Gadgets and other windowless objects fail XtIsWidget and get no record.
    if (!XtIsWidget(w))
        return;
    StringC text("Found widget: ");
    text += XtName(w);
    Message(text.data);
    auto record = std::make_unique<HelpResWidgetC>(w);
    record->UpdateMatches(database, edits);
    record->UpdateItem();
    record->item->AddToCallbackChain(VItemC::Chain::Select, ItemSelectCB, this);
    XtAddCallback(w, XtNdestroyCallback, WidgetGoneCB, this);
    widgetBox->AddItem(record->item.get());
    // The record is stored before the children are visited, so records run parent first, followed
    // by its subtree.
    records.push_back(std::move(record));
    if (!XtIsComposite(w))
        return;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(w, XtNchildren, &children, XtNnumChildren, &count, nullptr);
    Trace(2, "Checking %p (%s)", static_cast<void*>(w), XtName(w));
    Trace(2, "   has %u children", count);
    // XtNchildren yields the composite's own array, not a copy of it, so the walk uses a copy that
    // stays put if the composite reallocates its array.
    std::vector<Widget> kids(children, children + count);
    // A shell among the children heads a tree of its own, which LoadTreeOf reads when a widget in
    // it is picked.
    for (Widget child : kids)
        if (!XtIsShell(child))
            AddWidgetTree(child);
}

void HelpResWinC::LoadTreeOf(Widget w)
{
    BusyCursor(true);
    widgetBox->DeferRefresh(true);
    // A widget with a record belongs to the tree already loaded, which is kept. Otherwise the old
    // records go and the tree is read from the nearest shell above w. The edits outlive this
    // because they lie in the edits lists, against which AddWidgetTree matches the new records. A
    // w that still has no record, such as a gadget, ends with empty fields through ShowWidget.
    if (!RecordOf(w)) {
        ClearRecords();
        Widget top = w;
        while (!XtIsShell(top) && XtParent(top))
            top = XtParent(top);
        AddWidgetTree(top);
    }
    widgetBox->DeferRefresh(false);
    ShowWidget(w);
    BusyCursor(false);
}

void HelpResWinC::Pick()
{
    // With False the pointer is not confined to this shell, so widgets in the program's other
    // windows can be picked; null means that no widget was hit.
    Widget picked = XmTrackingLocate(shell, pickCursor, False);
    XSync(XtDisplay(shell), False);
    if (picked)
        LoadTreeOf(picked);
}

// A widget that goes takes its record with it.
void HelpResWinC::WidgetGoneCB(Widget w, XtPointer self, XtPointer)
{
    auto* window = static_cast<HelpResWinC*>(self);
    auto it = std::find_if(window->records.begin(), window->records.end(),
                           [w](const auto& record) { return record->widget == w; });
    if (it == window->records.end())
        return;
    // What refers to the record must let go of it before erase destroys it: first shown and the
    // fields, then the box with its item.
    if (window->shown == it->get())
        window->ShowNoRecord();
    window->widgetBox->RemoveItem((*it)->item.get());
    window->records.erase(it);
}

void HelpResWinC::ItemSelectCB(void* item, void* self)
{
    auto* window = static_cast<HelpResWinC*>(self);
    auto* record = static_cast<HelpResWidgetC*>(static_cast<VItemC*>(item)->UserData());
    // filling is set while ShowRecord selects the item itself; without this test that selection
    // could start ShowRecord again.
    if (!window->filling && record && record != window->shown)
        window->ShowRecord(record);
}

void HelpResWinC::ShowWidget(Widget w)
{
    HelpResWidgetC* record = RecordOf(w);
    if (record)
        ShowRecord(record);
    else
        ShowNoRecord();
}

void HelpResWinC::UpdateTree(Widget w)
{
    widgetBox->DeferRefresh(true);
    // An edit can reach widgets below the one it names, so a record is matched again when its
    // widget is w or has w among its ancestors. A climb that ends in null started outside the tree
    // of w.
    for (const auto& record : records) {
        Widget up = record->widget;
        while (up && up != w)
            up = XtParent(up);
        if (!up)
            continue;
        StringC text("Updating widget: ");
        text += XtName(record->widget);
        Message(text.data);
        record->UpdateMatches(database, edits);
        record->UpdateItem();
        fieldView->ItemFieldsChanged(record->item.get());
    }
    widgetBox->DeferRefresh(false);
    Message(" ");
}

static void SetField(Widget field, const CharSpanC& text)
{
    TextSetString(field, text);
    // Scrolls a text longer than the field to its end, so the last components of a name or path
    // stay in sight.
    XmTextFieldShowPosition(field, XmTextFieldGetLastPosition(field));
}

void HelpResWinC::ShowResource(int resource)
{
    const HelpResMatchC& match = shown->Match(resource);
    // Resource 2, helpcard, applies to push buttons alone.
    bool notApplicable = resource == 2 && !shown->IsPushButton();
    if (notApplicable) {
        SetField(valueTF[resource], CharSpanC("N/A"));
        SetField(nameTF[resource], CharSpanC("N/A"));
    } else {
        SetField(valueTF[resource], match.entry ? match.entry->Value() : CharSpanC(""));
        SetField(nameTF[resource], match.entry ? match.entry->WidgetPath() : CharSpanC(""));
    }
    XtVaSetValues(valueTF[resource], XmNeditable, !notApplicable, nullptr);
    // The load button leads to the widget that the entry names, so it is live only when that is
    // another widget: a quickHelp matched on the parent enables it, one matched on the widget
    // itself does not.
    bool inherited = match.entry && match.widget != shown->widget;
    XtSetSensitive(loadPB[resource], !notApplicable && inherited);
    if (cardPB[resource])
        XtSetSensitive(cardPB[resource],
                       !notApplicable && match.entry && match.entry->Value().length);
}

void HelpResWinC::ShowRecord(HelpResWidgetC* record)
{
    // Setting the text fields can fire their value-changed callbacks; while filling is set
    // ValueChangedCB ignores them, so showing a record is not taken for an edit.
    filling = true;
    // This must come before the assignment to shown: the tree to refresh is that of the widget
    // being left, whose edits may have changed what the widgets below it match.
    if (shown && editedSinceShown)
        UpdateTree(shown->widget);
    shown = record;
    SetField(shortNameTF, record->shortName);
    SetField(longNameTF, record->longName);
    for (int resource = 0; resource < 3; ++resource)
        ShowResource(resource);
    widgetBox->SelectItemOnly(record->item.get(), false);
    if (widgetBox->CurrentView())
        widgetBox->CurrentView()->ShowItem(record->item.get());
    ShowModMarks(record->HasEdit());
    editedSinceShown = false;
    filling = false;
}

void HelpResWinC::ShowNoRecord()
{
    filling = true;
    shown = nullptr;
    for (Widget field : {shortNameTF, longNameTF, valueTF[0], valueTF[1], nameTF[0], nameTF[1]})
        SetField(field, CharSpanC(""));
    // The helpcard value stays read-only until ShowResource meets a push button.
    SetField(valueTF[2], CharSpanC("N/A"));
    SetField(nameTF[2], CharSpanC("N/A"));
    XtVaSetValues(valueTF[2], XmNeditable, False, nullptr);
    for (int resource = 0; resource < 3; ++resource) {
        XtSetSensitive(loadPB[resource], False);
        if (cardPB[resource])
            XtSetSensitive(cardPB[resource], False);
    }
    widgetBox->DeselectAll(false);
    ShowModMarks(false);
    editedSinceShown = false;
    filling = false;
}

// Yellow while the widget shown has an edit; otherwise in their own
// background, which hides them.
void HelpResWinC::ShowModMarks(bool on)
{
    for (Widget label : modLabels) {
        if (on) {
            // 7 is the size of "yellow" with its closing null, which a typed argument has to
            // state.
            XtVaSetValues(label, XtVaTypedArg, XmNforeground, XmRString, "yellow", 7, nullptr);
            continue;
        }
        Pixel background;
        XtVaGetValues(label, XmNbackground, &background, nullptr);
        XtVaSetValues(label, XmNforeground, background, nullptr);
    }
}

static const char* const resourceNames[] = {"quickHelp", "contextHelp", "helpcard"};

// Compares the typed value with the database's, where a missing entry counts as empty. A value
// that differs rewrites the matched edit or starts a new one; an equal value drops the edit. With
// "Send" in the database, typing "Sends" makes an edit, and deleting the last letter removes it
// again.
void HelpResWinC::EditValue(int resource)
{
    char* typed = XmTextFieldGetString(valueTF[resource]);
    StringC value(typed);
    XtFree(typed);
    HelpResMatchC& edit = shown->editMatch[resource];
    const HelpResMatchC& db = shown->dbMatch[resource];
    CharSpanC dbValue = db.entry ? db.entry->Value() : CharSpanC("");
    bool same = value.length == dbValue.length && (value.length == 0 || value.Equals(dbValue));
    if (!same && edit.entry) {
        StringC line(edit.entry->Key());
        line += ":\t";
        line += value;
        // The entry object stays the same, so matches that point to it remain valid.
        edit.entry->SetLine(line);
    } else if (!same) {
        StringC line;
        // Keeping the key of the widget's own database line gives the edit the same path, so on
        // saving it replaces that line. Otherwise a key is built: the short name "form" with
        // quickHelp gives "form*quickHelp" for a composite, which also reaches the widgets inside
        // it, and "form.quickHelp" for other widgets.
        if (db.entry && db.widget == shown->widget) {
            line = db.entry->Key();
        } else {
            line = shown->shortName;
            line += XtIsComposite(shown->widget) ? "*" : ".";
            line += resourceNames[resource];
        }
        line += ":\t";
        line += value;
        edits[resource].push_back(std::make_unique<HelpResEntryC>(line));
        edit = HelpResMatchC{edits[resource].back().get(), shown->widget, 0};
    } else if (edit.entry) {
        HelpResEntryC* gone = edit.entry;
        // The match lets go of the entry before the list destroys it.
        edit = HelpResMatchC();
        auto& list = edits[resource];
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [gone](const auto& entry) { return entry.get() == gone; }),
                   list.end());
    }
    ShowModMarks(shown->HasEdit());
    const HelpResMatchC& now = shown->Match(resource);
    filling = true;
    SetField(nameTF[resource], now.entry ? now.entry->WidgetPath() : CharSpanC(""));
    filling = false;
    shown->UpdateItem();
    fieldView->ItemFieldsChanged(shown->item.get());
    // Records below this widget keep their old matches until ShowRecord sees the flag and runs
    // UpdateTree.
    editedSinceShown = true;
}

void HelpResWinC::ValueChangedCB(Widget w, XtPointer self, XtPointer)
{
    auto* window = static_cast<HelpResWinC*>(self);
    if (window->filling || !window->shown)
        return;
    for (int resource = 0; resource < 3; ++resource)
        if (window->valueTF[resource] == w)
            window->EditValue(resource);
}

void HelpResWinC::Step(bool forward)
{
    const VItemListC& displayed = widgetBox->DisplayedItems();
    unsigned count = displayed.Size();
    if (count == 0)
        return;
    const VItemListC& selected = widgetBox->SelectedItems();
    // Forward starts from the last selected item, backward from the first, and both wrap: of 5
    // items, (4 + 1) % 5 is 0 and (0 + 5 - 1) % 5 is 4. Adding count before subtracting keeps the
    // unsigned sum from passing below zero. With nothing selected, or the selected item not
    // displayed, the first displayed item is taken.
    unsigned target = 0;
    if (selected.Size() > 0) {
        VItemC* anchor = forward ? selected[selected.Size() - 1] : selected[0];
        int at = displayed.IndexOf(anchor);
        if (at >= 0)
            target = forward ? (at + 1) % count : (at + count - 1) % count;
    }
    auto* record = static_cast<HelpResWidgetC*>(displayed[target]->UserData());
    if (record)
        ShowRecord(record);
}

// One callback serves the buttons and tells them apart by widget name, or by widget pointer for
// the load and card buttons. The branches after the test of shown need a record; those before it
// work without one.
void HelpResWinC::CommandCB(Widget w, XtPointer self, XtPointer)
{
    auto* window = static_cast<HelpResWinC*>(self);
    CharSpanC name(XtName(w));
    HelpResWidgetC* shown = window->shown;
    auto is = [&name](const char* text) {
        return name.length == std::strlen(text) && name.Equals(text);
    };
    if (is("pickPB")) {
        window->Pick();
    } else if (is("nextPB") || is("prevPB")) {
        window->Step(is("nextPB"));
    } else if (is("savePB")) {
        window->SaveResources();
    } else if (is("donePB")) {
        // The window stays up when CheckSave returns false, on Cancel or when the save did not go
        // through.
        if (window->CheckSave(true))
            window->Hide();
    } else if (!shown) {
        return;
    } else if (is("longNameAB")) {
        // From the top shell of the loaded tree this step finds no record for the parent, so
        // LoadTreeOf reads the tree the parent belongs to.
        if (XtParent(shown->widget))
            window->LoadTreeOf(XtParent(shown->widget));
    } else if (is("resetPB")) {
        for (int resource = 0; resource < 3; ++resource) {
            // Without an edit gone is null, which equals no entry in the list, so nothing is
            // erased.
            HelpResEntryC* gone = shown->editMatch[resource].entry;
            shown->editMatch[resource] = HelpResMatchC();
            auto& list = window->edits[resource];
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [gone](const auto& entry) { return entry.get() == gone; }),
                       list.end());
        }
        // ShowRecord matches the records below again only when this is set, and they may still
        // point to the entries just erased.
        window->editedSinceShown = true;
        window->ShowRecord(shown);
    } else {
        for (int resource = 0; resource < 3; ++resource) {
            const HelpResMatchC& match = shown->Match(resource);
            if (w == window->loadPB[resource] && match.entry) {
                window->ShowWidget(match.widget);
            } else if (w == window->cardPB[resource] && vekApp->Help()) {
                // The name comes from the field as it stands, so a card can be tried before the
                // edit is saved.
                char* typed = XmTextFieldGetString(window->valueTF[resource]);
                StringC card(typed);
                XtFree(typed);
                card.Trim();
                auto* help = static_cast<HelpC*>(vekApp->Help());
                window->BusyCursor(true);
                if (HelpCardC* found = help->FindCard(card))
                    help->ShowCard(found, window->shell);
                else
                    window->PopupMessage(
                        (StringC("There is no help card named \"") + card + "\".").data,
                        XmDIALOG_INFORMATION);
                window->BusyCursor(false);
            }
        }
    }
}
