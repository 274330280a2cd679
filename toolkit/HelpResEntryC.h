// One help resource line of the help-resource editor: a key, a
// colon and a value ("*loginWin.helpcard:\tlogin"), split into the widget
// path, the binding before the resource name, the name and the trimmed
// value, and matched against widgets by their names.
#ifndef QRV_TOOLKIT_HELPRESENTRYC_H
#define QRV_TOOLKIT_HELPRESENTRYC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

class HelpResEntryC;

// The widget an entry names for a widget (the widget itself or an ancestor)
// and how many levels lie between them; no match has no entry.
struct HelpResMatchC {
    static constexpr int noDistance = 0x40000000;
    HelpResEntryC* entry = nullptr;
    Widget widget = nullptr;
    int distance = noDistance;
};

class HelpResEntryC {
public:
    explicit HelpResEntryC(const CharSpanC& line) { SetLine(line); }

    // The whole line; the parts below are computed again from it.
    void SetLine(const CharSpanC& line);
    const StringC& Line() const { return line; }
    CharSpanC Key() const { return line.Span(0, keyLength); }
    CharSpanC WidgetPath() const { return line.Span(0, pathLength); }
    CharSpanC ResourceName() const { return line.Span(nameStart, keyLength - nameStart); }
    CharSpanC Value() const { return line.Span(valueStart, valueLength); }
    char Binding() const { return binding; }

    // How the entry reaches w, read right to left along w's ancestors by
    // name; a top-level shell also answers to the application's class.
    HelpResMatchC Matches(Widget w);

private:
    StringC line;
    unsigned keyLength = 0;
    unsigned pathLength = 0;
    unsigned nameStart = 0;
    unsigned valueStart = 0;
    unsigned valueLength = 0;
    char binding = '.';
};

// The help resource a resource name is, by the whole name: 0 "quickHelp",
// 1 "contextHelp", 2 "helpcard", -1 another resource.
int HelpResourceIndex(const CharSpanC& name);

#endif
