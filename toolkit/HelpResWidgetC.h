// One widget in the help-resource editor: its names, its row in the view
// box and, for each of the three help resources, the entry of the
// resource database and the pending edit that reach it.
#ifndef QRV_TOOLKIT_HELPRESWIDGETC_H
#define QRV_TOOLKIT_HELPRESWIDGETC_H

#include "toolkit/HelpResEntryC.h"
#include "toolkit/VItemC.h"

#include <memory>
#include <vector>

using HelpResEntryListC = std::vector<std::unique_ptr<HelpResEntryC>>;

class HelpResWidgetC {
public:
    explicit HelpResWidgetC(Widget w);

    Widget widget;
    StringC shortName;
    StringC longName;
    std::unique_ptr<VItemC> item;
    HelpResMatchC dbMatch[3];
    HelpResMatchC editMatch[3];

    // The best matches of the database entries and the edits of each
    // resource; an edit that reaches the widget from an ancestor counts
    // with the database's, so an edit match is always made for this widget.
    void UpdateMatches(const HelpResEntryListC* database, const HelpResEntryListC* edits);
    // The row: each resource's state, the widget's class and names, and
    // the ball of its state.
    void UpdateItem();
    // The edit if any, else the database's.
    const HelpResMatchC& Match(int resource) const;
    bool HasEdit() const;
    bool IsPushButton() const;

    // "*shell*parent.name" (no shell part under the application shell);
    // and every name from the top down joined by ".".
    static StringC ShortName(Widget w);
    static StringC LongName(Widget w);
};

// The nearest matching entry of the list; the earlier one on a tie.
HelpResMatchC BestMatch(const HelpResEntryListC& entries, Widget w);

#endif
