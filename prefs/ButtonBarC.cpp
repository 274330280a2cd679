/*
 * Builds a bar of push buttons from a list of names, each button standing in for the menu item of
 * the same name. The constructor fixes the resource prefix, then creates, manages and lays out the
 * buttons. A button finds its item through XmNuserData, so no table of pairs is kept: lookups and
 * sensitivity updates walk the box's children. A click runs the item's own callbacks, and destroy
 * callbacks on both sides undo the tie.
 */
#include "prefs/ButtonBarC.h"

#include "foundation/ProcessSwitches.h"
#include "foundation/RegexC.h"
#include "shell/Resources.h"
#include "shell/VekShellC.h"
#include "shell/XtText.h"
#include "toolkit/TBoxC.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>
#include <Xm/PushBG.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>
#include <vector>

ButtonBarC::ButtonBarC(VekShellC* owner, Widget bar, Widget buttonBox, const char* list,
                       TBoxC* tasks)
    : window(owner), taskBox(tasks), menuBar(bar), box(buttonBox)
{
    // Must be complete before CreateButtons runs, because CopyHelp builds resource names on it.
    // Without a task box, a shell named readWin and a box named buttonRC give
    // "Quorvel*readWin.mainWindow*buttonRC."; a task box's name is followed by "*", so other
    // widgets may lie between it and the button.
    prefix = "Quorvel*";
    prefix += XtName(window->Shell());
    prefix += ".mainWindow*";
    prefix += XtName(taskBox ? static_cast<Widget>(*taskBox) : box);
    prefix += taskBox ? "*" : ".";
    if (list && *list)
        CreateButtons(list);
    // Lays the box out again.
    if (taskBox)
        taskBox->SetButtonGravity(taskBox->Gravity());
    else
        window->SetButtonGravity(window->ButtonGravity());
}

void ButtonBarC::CreateButtons(const char* list)
{
    static RegexC namePattern("[^ \t]+");
    StringC text(list);
    int position = 0;
    // Each search resumes just past the last match: in "reply  print" the first match is at 0 with
    // length 5, and the search from 5 finds "print" at 7. A blank list creates no button.
    for (int at = namePattern.Search(text, 0, static_cast<int>(text.length)); at >= 0;
         at = namePattern.Search(text, at, static_cast<int>(text.length) - at)) {
        IndexRangeC found = namePattern[0];
        StringC name(CharSpanC(text.data + found.firstIndex, static_cast<unsigned>(found.length)));
        at = found.firstIndex + found.length;
        if (DebugLevel() >= 2)
            std::printf("button widget name is %s\n", name.data);
        Arg arg;
        XtSetArg(arg, XmNpositionIndex, ++position);
        CreateButton(name.data, &arg, 1);
    }
    ManageButtons();
}

static Widget FindItem(Widget menuBar, const char* name)
{
    // An empty name would leave the path as a bare "*", and a dot or star would be read as path
    // syntax.
    if (std::strpbrk(name, ".*") || !*name)
        return nullptr;
    StringC path("*");
    path += name;
    Widget item = XtNameToWidget(menuBar, path.data);
    // Gadgets are a separate class that XmIsPushButton does not cover, so both are tested.
    if (!item || !(XmIsPushButton(item) || XmIsPushButtonGadget(item)))
        return nullptr;
    return item;
}

Widget ButtonBarC::CreateButton(const char* name, ArgList args, Cardinal count)
{
    Widget item = FindItem(menuBar, name);
    if (!item)
        return nullptr;
    // The bar's own settings win over an entry of the same name.
    std::vector<Arg> merged;
    // The three resources set below are dropped from args so that each appears once; the single
    // XmNpositionIndex from CreateButtons thus makes a merged list of four.
    for (Cardinal i = 0; i < count; i++)
        if (std::strcmp(args[i].name, XmNmnemonic) && std::strcmp(args[i].name, XmNuserData) &&
            std::strcmp(args[i].name, XmNsensitive))
            merged.push_back(args[i]);
    Arg own[3];
    XtSetArg(own[0], XmNmnemonic, 0);
    XtSetArg(own[1], XmNuserData, item);
    XtSetArg(own[2], XmNsensitive, XtIsSensitive(item));
    merged.insert(merged.end(), own, own + 3);
    Widget button = XmCreatePushButton(box, XtText(name), merged.data(),
                                       static_cast<Cardinal>(merged.size()));
    XtAddCallback(button, XmNactivateCallback, ActivateCB, item);
    // Whichever of the two is destroyed first takes its callback off the other, so neither is left
    // holding a dead widget.
    XtAddCallback(item, XmNdestroyCallback, ItemDestroyedCB, button);
    XtAddCallback(button, XmNdestroyCallback, ButtonDestroyedCB, item);
    CopyHelp(item, name);
    window->AddHelpCallbacks(button, false);
    return button;
}

// Help is looked up by the item's place in the menu, so each text that is not empty is stored
// again under the button's name, such as the prefix followed by "reply.quickHelp".
void ButtonBarC::CopyHelp(Widget item, const char* name)
{
    static const char* const helpResources[] = {"quickHelp", "contextHelp", "helpcard"};
    XrmDatabase database = XtDatabase(XtDisplay(box));
    for (const char* resource : helpResources) {
        StringC text = GetStringResource(item, resource, "");
        if (text.length == 0)
            continue;
        StringC specifier = prefix;
        specifier += name;
        specifier += ".";
        specifier += resource;
        XrmPutStringResource(&database, specifier.data, text.data);
    }
}

void ButtonBarC::ManageButtons()
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(box, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> live;
    // Xt may put off the end of a destroy, so a doomed button can still be among the children; it
    // must not be managed again.
    for (Cardinal i = 0; i < count; i++)
        if (!children[i]->core.being_destroyed)
            live.push_back(children[i]);
    if (!live.empty())
        XtManageChildren(live.data(), static_cast<Cardinal>(live.size()));
}

void ButtonBarC::RemoveButtons(WidgetList buttons, Cardinal count)
{
    // A copy: the list may be the box's own children, which destroying
    // changes.
    std::vector<Widget> doomed(buttons, buttons + count);
    XtUnmanageChildren(doomed.data(), count);
    for (Widget button : doomed)
        XtDestroyWidget(button);
}

int ButtonBarC::Gravity() const
{
    return taskBox ? taskBox->Gravity() : window->ButtonGravity();
}

void ButtonBarC::SetGravity(int gravity)
{
    if (taskBox)
        taskBox->SetButtonGravity(gravity);
    else
        window->SetButtonGravity(gravity);
}

static Widget ItemOf(Widget button)
{
    XtPointer item = nullptr;
    XtVaGetValues(button, XmNuserData, &item, nullptr);
    return static_cast<Widget>(item);
}

Widget ButtonBarC::FindButton(Widget item) const
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(box, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++)
        if (ItemOf(children[i]) == item)
            return children[i];
    return nullptr;
}

void ButtonBarC::UpdateButton(Widget item)
{
    Widget button = FindButton(item);
    if (button)
        XtSetSensitive(button, XtIsSensitive(item));
}

bool ButtonBarC::ChainSensitive(Widget item)
{
    // The walk goes on through menu shells up to the top shell, so one insensitive widget anywhere
    // above forbids the command.
    for (Widget w = item; w; w = XtParent(w))
        if (!XtIsSensitive(w))
            return false;
    return true;
}

void ButtonBarC::UpdateSensitivity()
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(box, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    for (Cardinal i = 0; i < count; i++) {
        Widget item = ItemOf(children[i]);
        // Children without an item in XmNuserData keep the sensitivity they have.
        if (item)
            XtSetSensitive(children[i], ChainSensitive(item));
    }
}

// The button may still look sensitive while its menu forbids the command
// (the window has not updated the bar yet): the chain decides.
void ButtonBarC::ActivateCB(Widget button, XtPointer item, XtPointer callData)
{
    Widget menuItem = static_cast<Widget>(item);
    if (!ChainSensitive(menuItem)) {
        XBell(XtDisplay(button), 0);
        return;
    }
    XtCallCallbacks(menuItem, XmNactivateCallback, callData);
}

void ButtonBarC::ItemDestroyedCB(Widget item, XtPointer button, XtPointer)
{
    Widget barButton = static_cast<Widget>(button);
    // Taken off before the destroy, since the button's destruction may finish after the item is
    // gone and ButtonDestroyedCB would then touch a dead item.
    XtRemoveCallback(barButton, XmNdestroyCallback, ButtonDestroyedCB, item);
    XtDestroyWidget(barButton);
}

void ButtonBarC::ButtonDestroyedCB(Widget button, XtPointer item, XtPointer)
{
    // The item lives on here; left in place, its callback would later destroy a button that no
    // longer exists.
    XtRemoveCallback(static_cast<Widget>(item), XmNdestroyCallback, ItemDestroyedCB, button);
}
