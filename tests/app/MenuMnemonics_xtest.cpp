// Every item of the menus of the main, reading and composition windows
// answers a key: each has a mnemonic, one of the letters of its label, and
// no two items of one menu share one unless the menu's labels hold fewer
// letters than it has items.
#include "tests/support/MailAppFixture.h"

#include "app/MailAppC.h"
#include "windows/ReadWinC.h"
#include "windows/SendWinC.h"

#include <X11/keysym.h>
#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <set>
#include <string>

namespace {

// Walks a live menu bar and returns its complaints as text, so a test compares with the empty
// string and a failure prints the path of each bad item. Faults calls itself for each pulldown and
// takes the label text from ResourceLabel. The test brings up each window before walking its menu
// bar.
class MenuMnemonicsTest : public MailAppFixture {
protected:
    MenuMnemonicsTest() : MailAppFixture("mnemonics") {}

    // What does not hold of the menu and the pulldowns under it, one line
    // for each item.
    static std::string Faults(Widget menu, const std::string& path)
    {
        // Repeated keys are gathered apart, since whether they count is known only after the whole
        // menu is read.
        std::string faults, shared;
        WidgetList children = nullptr;
        Cardinal count = 0;
        // The child list stays the menu widget's own and must not be freed, unlike the label
        // below.
        XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
        // Both sets are local to one call, so a pulldown may reuse a key of its parent menu.
        std::set<int> used, letters;
        unsigned items = 0;
        for (Cardinal i = 0; i < count; ++i) {
            Widget item = children[i];
            // Separators and plain labels fail all three class tests and do not count as items.
            bool cascade = XtIsSubclass(item, xmCascadeButtonWidgetClass);
            if (!cascade && !XtIsSubclass(item, xmPushButtonWidgetClass) &&
                !XtIsSubclass(item, xmToggleButtonWidgetClass))
                continue;
            std::string where = path + "/" + XtName(item);
            std::string label = ResourceLabel(item);
            KeySym mnemonic = NoSymbol;
            XtVaGetValues(item, XmNmnemonic, &mnemonic, nullptr);
            // Lower case makes F and f one key; a keysym beyond ASCII becomes -1.
            int key = mnemonic < 128 ? std::tolower(static_cast<int>(mnemonic)) : -1;
            std::string lower;
            for (char c : label) {
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (std::isalnum(static_cast<unsigned char>(c)))
                    letters.insert(lower.back());
            }
            ++items;
            // Only a mnemonic found in the label claims its key, and the later holder is the one
            // reported.
            if (mnemonic == NoSymbol || mnemonic == XK_VoidSymbol)
                faults += where + " (" + label + "): no mnemonic\n";
            else if (key < 0 || lower.find(static_cast<char>(key)) == std::string::npos)
                faults += where + " (" + label + "): its mnemonic is not in the label\n";
            else if (!used.insert(key).second)
                shared += where + " (" + label + "): its mnemonic is taken\n";
            Widget pulldown = nullptr;
            if (cascade)
                XtVaGetValues(item, XmNsubMenuId, &pulldown, nullptr);
            if (pulldown)
                faults += Faults(pulldown, where);
        }
        // Items "A", "B" and "Ab" offer two letters for three items, so a repeat is forgiven, but
        // a missing or foreign mnemonic is not.
        return letters.size() >= items ? faults + shared : faults;
    }
    static std::string ResourceLabel(Widget w)
    {
        XmString label = nullptr;
        // Motif hands out a copy of the label string, so it is freed here along with the unparsed
        // text.
        XtVaGetValues(w, XmNlabelString, &label, nullptr);
        char* text = label ? static_cast<char*>(XmStringUnparse(label, nullptr, XmCHARSET_TEXT,
                                                                XmCHARSET_TEXT, nullptr, 0,
                                                                XmOUTPUT_ALL))
                           : nullptr;
        std::string out = text ? text : "";
        XtFree(text);
        XmStringFree(label);
        return out;
    }
};

TEST_F(MenuMnemonicsTest, EveryMenuItemOfEachWindowHasItsOwnKey)
{
    Start(SpoolMsg(1, "Sender <sender@example.org>", "Keys"));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(Faults(win->MenuBar(), "main"), "");
    app->DisplayMessage(InBoxMsg(0));
    Settle();
    // Stops the test before the first element of an empty list is read.
    ASSERT_GE(app->ReadWindows().Size(), 1u);
    auto* reading = static_cast<ReadWinC*>(*app->ReadWindows()[0]);
    EXPECT_EQ(Faults(reading->MenuBar(), "reading"), "");
    SendWinC* composition = app->GetSendWin();
    ASSERT_NE(composition, nullptr);
    composition->Show();
    Settle();
    EXPECT_EQ(Faults(composition->MenuBar(), "composition"), "");
}

}  // namespace
