#include "windows/PickAliasWinC.h"

#include "foundation/shell/Resources.h"
#include "foundation/shell/VekAppC.h"
#include "foundation/shell/XtText.h"
#include "prefs/AliasPrefC.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>

#include <algorithm>

PickAliasWinC::PickAliasWinC(Widget parentWidget) : VekDialogC("pickAliasWin", parentWidget)
{
    titleLabel = XmCreateLabel(appForm, XtText("titleLabel"), nullptr, 0);
    XtVaSetValues(titleLabel, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
    expandTB = XmCreateToggleButton(appForm, XtText("expandTB"), nullptr, 0);
    XtVaSetValues(expandTB, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  nullptr);
    Arg args[2];
    XtSetArg(args[0], XmNselectionPolicy, XmMULTIPLE_SELECT);
    XtSetArg(args[1], XmNvisibleItemCount, 10);
    aliasList = XmCreateScrolledList(appForm, XtText("aliasBox"), args, 2);
    XtVaSetValues(XtParent(aliasList), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, titleLabel,
                  XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, expandTB,
                  XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(aliasList, XmNmultipleSelectionCallback, SelectCB, this);
    XtAddCallback(aliasList, XmNdefaultActionCallback, OpenCB, this);
    Widget parts[] = {titleLabel, expandTB};
    XtManageChildren(parts, XtNumber(parts));
    XtManageChild(aliasList);

    AddButtonBox();
    okPB = XmCreatePushButton(buttonRC, XtText("okPB"), nullptr, 0);
    applyPB = XmCreatePushButton(buttonRC, XtText("applyPB"), nullptr, 0);
    Widget donePB = XmCreatePushButton(buttonRC, XtText("donePB"), nullptr, 0);
    Widget helpPB = XmCreatePushButton(buttonRC, XtText("helpPB"), nullptr, 0);
    XtAddCallback(okPB, XmNactivateCallback, OkCB, this);
    XtAddCallback(applyPB, XmNactivateCallback, ApplyCB, this);
    XtAddCallback(donePB, XmNactivateCallback, DoHide, this);
    XtAddCallback(helpPB, XmNactivateCallback, VekAppC::DoHelp, XtText("helpcard"));
    Widget buttons[] = {okPB, applyPB, donePB, helpPB};
    XtManageChildren(buttons, XtNumber(buttons));
    XtSetSensitive(okPB, False);
    XtSetSensitive(applyPB, False);
    AddHelpCallbacks();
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
    Fill();
    BusyCursor(false);
    Show();
}

// Every alias of the three dictionaries, sorted by name.
void PickAliasWinC::Fill()
{
    AliasPrefC& aliases = AliasPrefs();
    std::vector<std::pair<StringC, StringC>> entries;
    for (StringDictC* dict :
         {&aliases.personalAliases, &aliases.groupAliases, &aliases.otherAliases})
        for (unsigned i = 0; i < dict->Size(); i++)
            entries.emplace_back(*dict->KeyAt(i), *dict->ValueAt(i));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.Compare(b.first) < 0; });
    XmListDeleteAllItems(aliasList);
    names.clear();
    for (const auto& entry : entries) {
        StringC line = entry.first + "  " + entry.second;
        XmString item = XmStringCreateLocalized(line.data ? line.data : XtText(""));
        XmListAddItemUnselected(aliasList, item, 0);
        XmStringFree(item);
        names.push_back(entry.first);
    }
    XtSetSensitive(okPB, False);
    XtSetSensitive(applyPB, False);
}

void PickAliasWinC::DoApply()
{
    picked = StringListC();
    int* positions = nullptr;
    int count = 0;
    bool expand = XmToggleButtonGetState(expandTB);
    if (XmListGetSelectedPos(aliasList, &positions, &count)) {
        for (int i = 0; i < count; i++) {
            const StringC& name = names[static_cast<size_t>(positions[i] - 1)];
            picked.Append(expand ? AliasPrefs().Expand(name, 1, true) : name);
        }
        XtFree(reinterpret_cast<char*>(positions));
    }
    if (callback)
        callback(this, callbackData);
}

void PickAliasWinC::DoOk()
{
    DoApply();
    Hide();
}

void PickAliasWinC::ApplyCB(Widget, XtPointer self, XtPointer)
{
    static_cast<PickAliasWinC*>(self)->DoApply();
}

void PickAliasWinC::OkCB(Widget, XtPointer self, XtPointer)
{
    static_cast<PickAliasWinC*>(self)->DoOk();
}

void PickAliasWinC::SelectCB(Widget, XtPointer self, XtPointer call)
{
    auto* picker = static_cast<PickAliasWinC*>(self);
    auto* list = static_cast<XmListCallbackStruct*>(call);
    Boolean any = list->selected_item_count > 0 ? True : False;
    XtSetSensitive(picker->okPB, any);
    XtSetSensitive(picker->applyPB, any);
}

void PickAliasWinC::OpenCB(Widget w, XtPointer self, XtPointer call)
{
    auto* list = static_cast<XmListCallbackStruct*>(call);
    XmListDeselectAllItems(w);
    XmListSelectPos(w, list->item_position, False);
    static_cast<PickAliasWinC*>(self)->DoOk();
}
