/*
 * Works out how one widget can be named, which entries reach it for each of three resources, and
 * the row that shows the outcome. The constructor sets the names and makes the row's item.
 * UpdateMatches then fills the two match arrays, which Match, HasEdit and UpdateItem only read, so
 * it has to run again before them whenever entries or edits change.
 */
#include "toolkit/HelpResWidgetC.h"

#include "shell/VekAppC.h"
#include "toolkit/HelpResBalls.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <Xm/PushB.h>

static Widget ShellOf(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w;
}

// A widget ok inside form under the shell dlg gives "*dlg*form.ok", directly under dlg "*dlg.ok",
// and inside form under the application shell "*form.ok".
StringC HelpResWidgetC::ShortName(Widget w)
{
    StringC name;
    Widget parent = XtParent(w);
    Widget shell = ShellOf(parent);
    if (!parent)
        return StringC(XtName(w));
    bool appShell = vekApp && shell == vekApp->appShell;
    if (!appShell && shell) {
        name += "*";
        name += XtName(shell);
    }
    if (parent != shell) {
        name += "*";
        name += XtName(parent);
    } else if (appShell) {
        name += XtName(parent);
    }
    name += ".";
    name += XtName(w);
    return name;
}

StringC HelpResWidgetC::LongName(Widget w)
{
    StringC name(XtName(w));
    for (Widget up = XtParent(w); up; up = XtParent(up))
        name = StringC(XtName(up)) + "." + name;
    return name;
}

// Members are set in the order of their declaration, so longName has to stay declared before item,
// which is made from longName.data.
HelpResWidgetC::HelpResWidgetC(Widget w)
    : widget(w), shortName(ShortName(w)), longName(LongName(w)),
      item(std::make_unique<VItemC>(longName.data))
{
    item->SetUserData(this);
}

HelpResMatchC BestMatch(const HelpResEntryListC& entries, Widget w)
{
    HelpResMatchC best;
    for (const auto& entry : entries) {
        HelpResMatchC match = entry->Matches(w);
        if (match.entry && match.distance < best.distance)
            best = match;
    }
    return best;
}

void HelpResWidgetC::UpdateMatches(const HelpResEntryListC* database,
                                   const HelpResEntryListC* edits)
{
    for (int i = 0; i < 3; ++i) {
        dbMatch[i] = BestMatch(database[i], widget);
        editMatch[i] = BestMatch(edits[i], widget);
        // An inherited edit at distance 1 replaces a database match at distance 2 but gives way to
        // one at 0. Either way editMatch is emptied, so HasEdit counts only edits made for this
        // very widget.
        if (editMatch[i].entry && editMatch[i].widget != widget) {
            // An edit replaces the database line it equals in reach.
            if (editMatch[i].distance <= dbMatch[i].distance)
                dbMatch[i] = editMatch[i];
            editMatch[i] = HelpResMatchC();
        }
    }
}

const HelpResMatchC& HelpResWidgetC::Match(int resource) const
{
    return editMatch[resource].entry ? editMatch[resource] : dbMatch[resource];
}

bool HelpResWidgetC::HasEdit() const
{
    return editMatch[0].entry || editMatch[1].entry || editMatch[2].entry;
}

bool HelpResWidgetC::IsPushButton() const
{
    return XtIsSubclass(widget, xmPushButtonWidgetClass);
}

void HelpResWidgetC::UpdateItem()
{
    StringListC fields;
    // Two or three of the states can be the same word, and each must still fill its own column.
    fields.AllowDuplicates(true);
    bool missing = false;
    for (int i = 0; i < 3; ++i) {
        const HelpResMatchC& match = Match(i);
        const char* state = !match.entry ? "No" : match.widget == widget ? "Yes" : "Inherit";
        // The third resource is expected of push buttons only; elsewhere its absence shows as N/A
        // and, as the next test stops at index 1, never turns the ball red.
        if (i == 2 && !IsPushButton() && !match.entry)
            state = "N/A";
        if (i < 2 && !match.entry)
            missing = true;
        fields.Append(StringC(state));
    }
    fields.Append(StringC(XtClass(widget)->core_class.class_name));
    fields.Append(shortName);
    fields.Append(longName);
    item->SetFields(fields);
    for (int i = 0; i < 3; ++i)
        item->SetFieldTag(i, editMatch[i].entry ? "bold" : "plain");
    // A pending edit outranks a missing resource: a widget with an edit for one and nothing for
    // another is yellow, not red.
    HelpResBallColor color = HasEdit() ? HelpResBallColor::Yellow
                             : missing ? HelpResBallColor::Red
                                       : HelpResBallColor::Green;
    XpmDataT ball = HelpResBall(color);
    item->SetPixmaps(ball, ball);
}
