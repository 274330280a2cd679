// The editing mode's Edit, Justify, Indent and Colour menus of the help
// window, for a rich-text card.
#include "toolkit/HelpC.h"

#include "richtext/MimeRichTextC.h"
#include "shell/XtText.h"
#include "toolkit/HelpWidgetsC.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <cstring>
#include <vector>

namespace {

// Selects the text operation in Apply and with it which of an entry's fields is read: code for the
// first three, color for Color, neither for Undelete.
enum class RichEdit { Style, Justify, Margin, Color, Undelete };

// One menu button and what it does. The name makes the widget and is also the key by which
// RichMenuCB finds the entry again, so it must be unique across all the menus, not just within its
// own.
struct RichMenuEntryC {
    const char* name;
    RichEdit kind;
    // Has a meaning only together with kind: 'a' stands in the entries of editPlainPB, justLeftPB
    // and indentLeftMorePB alike. It is 0 where it isn't read.
    char code;            // the style operation's code
    // Null outside the colour menu; Apply makes a string of it for Color entries only.
    const char* color;    // for the colour entries
};

struct RichMenuC {
    const char* pulldown;
    const char* cascade;
    std::vector<RichMenuEntryC> entries;
};

// Both the menus and their callback run from this table, so a new entry of an existing kind needs
// only a line here.
const RichMenuC richMenus[] = {
    {"editPD",
     "editCB",
     {{"editPlainPB", RichEdit::Style, 'a', nullptr},
      {"editBoldPB", RichEdit::Style, 'b', nullptr},
      {"editItalicPB", RichEdit::Style, 'c', nullptr},
      {"editFixedPB", RichEdit::Style, 'd', nullptr},
      {"editUnderPB", RichEdit::Style, 'g', nullptr},
      {"editBigPB", RichEdit::Style, 'f', nullptr},
      {"editSmallPB", RichEdit::Style, 'e', nullptr},
      {"editUndelPB", RichEdit::Undelete, 0, nullptr}}},
    {"justPD",
     "justCB",
     {{"justLeftPB", RichEdit::Justify, 'a', nullptr},
      {"justRightPB", RichEdit::Justify, 'b', nullptr},
      {"justCenterPB", RichEdit::Justify, 'd', nullptr}}},
    {"indentPD",
     "indentCB",
     {{"indentLeftMorePB", RichEdit::Margin, 'a', nullptr},
      {"indentLeftLessPB", RichEdit::Margin, 'b', nullptr},
      {"indentRightMorePB", RichEdit::Margin, 'c', nullptr},
      {"indentRightLessPB", RichEdit::Margin, 'd', nullptr}}},
    {"colorPD",
     "colorCB",
     {{"colorRedPB", RichEdit::Color, 0, "Red"},
      {"colorGreenPB", RichEdit::Color, 0, "Green"},
      {"colorBluePB", RichEdit::Color, 0, "Blue"},
      {"colorYellowPB", RichEdit::Color, 0, "Yellow"},
      {"colorMagentaPB", RichEdit::Color, 0, "Magenta"},
      {"colorCyanPB", RichEdit::Color, 0, "Cyan"},
      {"colorBlackPB", RichEdit::Color, 0, "Black"},
      {"colorWhitePB", RichEdit::Color, 0, "White"},
      {"colorNonePB", RichEdit::Color, 0, "None"}}},
};

// Choosing justCenterPB, for instance, arrives as Justify with 'd' and becomes ChangeJustify('d').
void Apply(MimeRichTextC& text, const RichMenuEntryC& entry)
{
    switch (entry.kind) {
    case RichEdit::Style:
        text.ChangeStyle(entry.code);
        break;
    case RichEdit::Justify:
        text.ChangeJustify(entry.code);
        break;
    case RichEdit::Margin:
        text.ChangeMargin(entry.code);
        break;
    case RichEdit::Color:
        text.ChangeColor(StringC(entry.color));
        break;
    case RichEdit::Undelete:
        text.Undo();
        break;
    }
}

}  // namespace

void HelpC::CreateRichMenus(Widget bar)
{
    for (const RichMenuC& menu : richMenus) {
        // The pulldown has to exist before its cascade button, which takes it as XmNsubMenuId.
        Widget pulldown = XmCreatePulldownMenu(bar, XtText(menu.pulldown), nullptr, 0);
        XtVaCreateManagedWidget(menu.cascade, xmCascadeButtonWidgetClass, bar, XmNsubMenuId,
                                pulldown, nullptr);
        for (const RichMenuEntryC& entry : menu.entries) {
            Widget button = XtCreateManagedWidget(entry.name, xmPushButtonWidgetClass, pulldown,
                                                  nullptr, 0);
            // The callback data is the window's manager rather than the entry, which is why the
            // entry is looked up by the widget's name.
            XtAddCallback(button, XmNactivateCallback, RichMenuCB, this);
        }
    }
}

void HelpC::RichMenuCB(Widget w, XtPointer self, XtPointer)
{
    // These menus are made only when richHelp is set, and CreateHelpWin builds the text pane from
    // the same flag, so the pane is a rich one here.
    MimeRichTextC* text = static_cast<HelpC*>(self)->help->text->Rich();
    for (const RichMenuC& menu : richMenus)
        for (const RichMenuEntryC& entry : menu.entries)
            if (std::strcmp(XtName(w), entry.name) == 0)
                Apply(*text, entry);
}
