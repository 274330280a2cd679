/*
 * Splits help resource lines into their parts and decides which widgets a line reaches. SetLine
 * keeps offsets into the stored line, not copies of the parts, and Matches compares the path they
 * mark off with a widget and its ancestors, from right to left. The distance in a match counts the
 * levels from the widget asked about up to the one the line names.
 */
#include "toolkit/HelpResEntryC.h"

#include <cstring>

static const char* const resourceNames[] = {"quickHelp", "contextHelp", "helpcard"};

int HelpResourceIndex(const CharSpanC& name)
{
    for (int i = 0; i < 3; ++i)
        if (name.length == std::strlen(resourceNames[i]) && name.Equals(resourceNames[i]))
            return i;
    return -1;
}

void HelpResEntryC::SetLine(const CharSpanC& text)
{
    line = text;
    // In "*loginWin.helpcard:\tlogin" the colon is at 18, so keyLength is 18; the scan back stops
    // at the dot at 9, which gives pathLength 9 and nameStart 10, and the value starts at 20 with
    // length 5. A line without a colon is all key, with an empty value.
    const char* colon = line.Find(':');
    keyLength = colon ? static_cast<unsigned>(colon - line.data) : line.length;
    pathLength = keyLength;
    nameStart = keyLength;
    binding = '.';
    for (unsigned i = keyLength; i-- > 0;) {
        if (line.data[i] == '.' || line.data[i] == '*') {
            binding = line.data[i];
            pathLength = i;
            nameStart = i + 1;
            break;
        }
    }
    CharSpanC value = colon ? line.Span(keyLength + 1, line.length - keyLength - 1)
                            : CharSpanC(line.data + line.length, 0);
    value.Trim();
    valueStart = value.length ? static_cast<unsigned>(value.data - line.data) : line.length;
    valueLength = value.length;
}

// The last component of path (after its last "." or "*").
static CharSpanC LastComponent(const CharSpanC& path)
{
    unsigned start = path.length;
    while (start > 0 && path.data[start - 1] != '.' && path.data[start - 1] != '*')
        start--;
    return CharSpanC(path.data + start, path.length - start);
}

// A path component names w: its name, or for a widget without a parent
// (the application shell and the other top-level shells) the application's
// class, with which resource files begin their lines.
static bool Names(const CharSpanC& component, Widget w)
{
    const char* name = XtName(w);
    if (component.length == std::strlen(name) && component.Equals(name))
        return true;
    if (XtParent(w))
        return false;
    String appName = nullptr;
    String appClass = nullptr;
    XtGetApplicationNameAndClass(XtDisplay(w), &appName, &appClass);
    return appClass && component.length == std::strlen(appClass) && component.Equals(appClass);
}

HelpResMatchC HelpResEntryC::Matches(Widget w)
{
    HelpResMatchC none;
    if (ResourceName().length == 0)
        return none;
    CharSpanC path = WidgetPath();
    // A bare "*name" reaches every widget, from the top of its tree.
    if (path.length == 0) {
        Widget top = w;
        int depth = 0;
        for (; XtParent(top); top = XtParent(top))
            depth++;
        return binding == '*' ? HelpResMatchC{this, top, depth} : none;
    }
    CharSpanC last = LastComponent(path);
    Widget named = w;
    int distance = 0;
    // A "." before the resource name demands that the last component name w itself; a "*" lets an
    // ancestor do so, each step up adding 1 to distance.
    while (named && !Names(last, named)) {
        if (binding == '.')
            return none;
        named = XtParent(named);
        distance++;
    }
    if (!named)
        return none;
    path.CutTail(last.length);
    Widget current = named;
    while (path.length > 0) {
        // c is the binding left of the component just matched: "." demands the direct parent, "*"
        // takes the nearest ancestor of that name. For "*a*b" the loop finds an a above b, then
        // meets the leading "*" with nothing before it and stops with a match.
        char c = path.data[path.length - 1];
        path.CutTail(1);
        if (c == '*' && path.length == 0)
            break;
        if (c != '.' && c != '*')
            return none;
        CharSpanC component = LastComponent(path);
        Widget ancestor = XtParent(current);
        while (c == '*' && ancestor && !Names(component, ancestor))
            ancestor = XtParent(ancestor);
        if (!ancestor || !Names(component, ancestor))
            return none;
        current = ancestor;
        path.CutTail(component.length);
    }
    return HelpResMatchC{this, named, distance};
}
