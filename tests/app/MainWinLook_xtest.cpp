// What a new user sees with the program's own application defaults and
// help file: every window and dialog the program makes has a help card of
// its own, the message list fits the window on the first start while
// stored column widths win, the first showing's rows are what a reload
// of every row gives, and the Open dialog and the exit question read
// as their resources say.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include <gtest/gtest.h>

#include "app/UndelWinC.h"
#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/MailAppFixture.h"
#include "tests/support/Screenshot.h"
#include "toolkit/HelpC.h"
#include "toolkit/RowDataC.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/keysym.h>
#include <Xm/MenuShell.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

int AnswerCancel(Widget, void*)
{
    return QUERY_CANCEL;
}

std::string LongSpool(int count)
{
    std::string text;
    for (int n = 1; n <= count; n++)
        text += SpoolMsg(n, "Sender With A Rather Long Name <sender@example.org>",
                         "A subject that goes on and on about the quarterly report and more");
    return text;
}

class MainWinLookTest : public MailAppFixture {
protected:
    MainWinLookTest() : MailAppFixture("mainwinlook") {}
    void SetUp() override
    {
        MailAppFixture::SetUp();
        setenv("HELPCARD_PATH", (SourceTop() + "/app/resources/%N").c_str(), 1);
        InstallHelp();
        suiteLines += "Quorvel*checkInterval:\t0\nQuorvel*folderDirectory:\t" + Path("Mail") + "\n";
        SetQueryResponder(AnswerCancel, nullptr);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        MailAppFixture::TearDown();
    }
    void Run(const char* item)
    {
        Widget w = priv->Item(item);
        ASSERT_NE(w, nullptr) << item;
        XtCallCallbacks(w, XmNactivateCallback, nullptr);
        Settle();
    }
    // The right edge of the last visible column, in the view's pixels.
    int ColumnsRight() const
    {
        FieldViewC* view = win->FieldView();
        int right = 0;
        for (int i = 0; i < view->ColumnCount(); i++)
            if (view->Column(i)->visible)
                right += view->ColumnWidth(i);
        return right;
    }
    int ViewWidth() const
    {
        Dimension width = 0;
        XtVaGetValues(win->MsgVBox()->ViewDA(), XmNwidth, &width, nullptr);
        return width;
    }
    // Every column (title, shown, width) and every displayed row in order
    // (texts, picture, place), one line each.
    std::vector<std::string> ListShown() const
    {
        FieldViewC* view = win->FieldView();
        std::vector<std::string> lines;
        for (int i = 0; i < view->ColumnCount(); i++)
            lines.push_back(std::string("column ") + view->Column(i)->title.data + " " +
                            std::to_string(view->Column(i)->visible) + " " +
                            std::to_string(view->ColumnWidth(i)));
        const VItemListC& rows = win->MsgVBox()->DisplayedItems();
        for (unsigned i = 0; i < rows.Size(); i++) {
            const RowDataC* row = view->RowOf(rows[i]);
            if (!row) {
                lines.push_back("row without a record");
                continue;
            }
            std::string line = "row";
            for (unsigned f = 0; f < rows[i]->FieldList().Size(); f++)
                line += std::string(" |") + rows[i]->FieldList()[f].data;
            RectC rect = view->RowRect(rows[i]);
            line += " picture " + std::to_string(reinterpret_cast<uintptr_t>(row->pixmap)) +
                    " at " + std::to_string(rect.x1) + "," + std::to_string(rect.y1) + " " +
                    std::to_string(rect.x2) + "," + std::to_string(rect.y2);
            lines.push_back(line);
        }
        return lines;
    }
};

// Every shell below w, depth first: its children and its pop-ups.
void WalkShells(Widget w, const std::function<void(Widget)>& visit)
{
    if (!XtIsWidget(w))
        return;
    if (XtIsShell(w))
        visit(w);
    if (XtIsComposite(w)) {
        CompositeWidget composite = reinterpret_cast<CompositeWidget>(w);
        for (Cardinal i = 0; i < composite->composite.num_children; i++)
            WalkShells(composite->composite.children[i], visit);
    }
    for (Cardinal i = 0; i < w->core.num_popups; i++)
        WalkShells(w->core.popup_list[i], visit);
}

// The widget whose card the window's help gives: a main window's On
// Window item, else the dialog inside the shell.
Widget HelpAsker(Widget shell)
{
    if (Widget item = XtNameToWidget(shell, "*helpWindowPB"))
        return item;
    CompositeWidget composite = reinterpret_cast<CompositeWidget>(shell);
    return composite->composite.num_children > 0 ? composite->composite.children[0] : shell;
}

TEST_F(MainWinLookTest, EveryWindowAndDialogHasACardOfItsOwn)
{
    Start(LongSpool(3));
    auto* help = static_cast<HelpC*>(vekApp->Help());
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->HasHelp());
    // Every window and dialog the menus of the main window open.
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(XtNameToWidget(win->Shell(), "*optPD"), XmNchildren, &children, XmNnumChildren,
                  &count, nullptr);
    std::vector<Widget> options(children, children + count);
    for (Widget item : options)
        if (XmIsPushButton(item) && XtIsSensitive(item) && XtIsManaged(item))
            XtCallCallbacks(item, XmNactivateCallback, nullptr);
    Settle();
    VItemListC first;
    first.Add(InBoxMsg(0)->Item());
    win->MsgVBox()->SelectItemsOnly(first);
    Settle();
    for (const char* item : {"folderOpenPB", "folderNewPB", "msgComposePB", "msgFindPB",
                             "msgReadPB", "msgPrintPB", "msgPipePB", "msgSaveToPB",
                             "msgSaveToFilePB", "msgDelPB", "msgUndelListPB", "fileCommentPB"})
        Run(item);

    std::set<std::string> seen;
    int shells = 0;
    WalkShells(app->AppShell(), [&](Widget shell) {
        if (shell == app->AppShell() || XtIsSubclass(shell, xmMenuShellWidgetClass) ||
            !XtIsRealized(shell))
            return;
        shells++;
        std::string name = XtName(shell);
        StringC card = HelpC::GetCardName(HelpAsker(shell), "helpcard");
        std::string cardName = card.data ? card.data : "";
        EXPECT_NE(help->FindCard(card), nullptr) << name << ": card \"" << cardName << "\"";
        EXPECT_TRUE(cardName != "window" && cardName != "general")
            << name << " has no card of its own";
        Widget owner = XtParent(shell);
        while (owner && !XtIsShell(owner))
            owner = XtParent(owner);
        if (owner && owner != app->AppShell()) {
            StringC ownerCard = HelpC::GetCardName(HelpAsker(owner), "helpcard");
            EXPECT_FALSE(card.Equals(ownerCard))
                << name << " shows the card of the window it belongs to, " << cardName;
        }
        seen.insert(name);
    });
    for (const char* expected : {"mainShell", "readWin", "sendWin", "prefWin", "fontWin",
                                 "openSelectWin", "msgFindWin", "undelWin"})
        EXPECT_EQ(seen.count(expected), 1u) << expected << " was not made";
    EXPECT_GT(shells, 20);
}

// Escape in a dialog is its Cancel: each dialog the main window's menus
// open goes away at the key, the preference and help windows among them.
TEST_F(MainWinLookTest, EscapeClosesTheDialogs)
{
    Start(SpoolMsg(1, "a@example.org", "One"));
    const struct {
        const char* item;
        const char* shell;
    } cases[] = {
        {"optPrefPB", "prefWin"},         {"optReadPB", "readPrefWin"},
        {"optSendPB", "sendPrefWin"},     {"optMailPB", "mailPrefWin"},
        {"optSigPB", "sigPrefWin"},       {"optReplyPB", "replyPrefWin"},
        {"optConfirmPB", "confirmWin"},   {"optHeadPB", "headerWin"},
        {"optAliasPB", "aliasWin"},       {"optAlertPB", "alertWin"},
        {"optSavePB", "saveRuleWin"},     {"optFontPB", "fontWin"},
        {"optButtPB", "buttonWin"},       {"optSummPB", "summaryWin"},
        {"optFolderPB", "folderPrefWin"}, {"optSortPB", "sortWin"},
        {"folderOpenPB", "openSelectWin"}, {"msgFindPB", "msgFindWin"},
        {"helpWindowPB", "helpWin_popup"}, {"helpIndexPB", "helpIndexWin_popup"},
    };
    KeyCode escape = XKeysymToKeycode(app->display, XK_Escape);
    for (const auto& c : cases) {
        Widget item = priv->Item(c.item);
        if (!item)
            item = XtNameToWidget(win->Shell(), (std::string("*") + c.item).c_str());
        ASSERT_NE(item, nullptr) << c.item;
        XtCallCallbacks(item, XmNactivateCallback, nullptr);
        Settle();
        ASSERT_EQ(MappedShells(c.shell), 1) << c.shell;
        Widget shell = XtNameToWidget(app->AppShell(), (std::string("*") + c.shell).c_str());
        while (shell && !XtIsShell(shell))
            shell = XtParent(shell);
        ASSERT_NE(shell, nullptr) << c.shell;
        XSetInputFocus(app->display, XtWindow(shell), RevertToPointerRoot, CurrentTime);
        Settle();
        XTestFakeKeyEvent(app->display, escape, True, 0);
        XTestFakeKeyEvent(app->display, escape, False, 0);
        Settle();
        EXPECT_EQ(MappedShells(c.shell), 0) << c.shell << " stays after Escape";
    }
}

// The long columns of the first start leave the date in the 760-pixel
// window; a width the user stored wins.
TEST_F(MainWinLookTest, ColumnsFitTheWindowOnTheFirstStart)
{
    Start(LongSpool(4));
    EXPECT_LE(ColumnsRight(), ViewWidth());
    SaveScreenshot("mainShell-first-start");
}

// The first showing keeps the rows made before it; they must be what
// loading every row again under the columns gives.
TEST_F(MainWinLookTest, TheFirstShowingEqualsAReloadOfEveryRow)
{
    std::string spool = LongSpool(2) + SpoolMsg(3, "=?UTF-8?Q?J=C3=BCrgen?= <j@example.org>",
                                                "Caf\xc3\xa9 at noon");
    spool += "From x@example.org Mon Dec 14 11:00:00 2026\nFrom: x@example.org\n"
             "Subject: No date\nStatus: RO\n\nBody.\n\n";
    Start(spool, "Quorvel*sortKeys:\tSUBJECT\n");
    std::vector<std::string> first = ListShown();
    ASSERT_EQ(first.size(), static_cast<size_t>(win->FieldView()->ColumnCount()) + 4);
    win->UpdateColumns();
    Settle();
    EXPECT_EQ(ListShown(), first);
}

TEST_F(MainWinLookTest, StoredColumnWidthsWin)
{
    Start(LongSpool(4), "Quorvel*subjectColumnMaxWidth:\t0\n");
    EXPECT_GT(ColumnsRight(), ViewWidth());
}

// The Open dialog is titled, its two choices say what they do and show
// which is set, and its field starts empty each time; one message is "1 message"; the exit
// question names the program.
TEST_F(MainWinLookTest, OpenDialogTitlesAndTexts)
{
    Start(SpoolMsg(1, "a@example.org", "One"));
    Write("Mail/first", SpoolMsg(2, "b@example.org", "Two"));
    char* iconName = nullptr;
    XtVaGetValues(win->Shell(), XmNiconName, &iconName, nullptr);
    std::string named = iconName ? iconName : "";
    EXPECT_NE(named.find("(1 message,"), std::string::npos) << named;
    Run("folderOpenPB");
    Widget shell = XtNameToWidget(app->AppShell(), "*openSelectWin");
    ASSERT_NE(shell, nullptr);
    char* title = nullptr;
    XtVaGetValues(shell, XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Open Folders");
    EXPECT_EQ(ResourceText(XtNameToWidget(shell, "*openOnlyTB"), XmNlabelString), "Open only");
    EXPECT_EQ(ResourceText(XtNameToWidget(shell, "*openActTB"), XmNlabelString),
              "Open and make current");
    // A set toggle stands out from the grey it sits on.
    Pixel select = 0, background = 0;
    XtVaGetValues(XtNameToWidget(shell, "*openActTB"), XmNselectColor, &select, XmNbackground,
                  &background, nullptr);
    EXPECT_NE(select, background);
    Widget field = XtNameToWidget(shell, "*selectText");
    ASSERT_NE(field, nullptr);
    XmTextSetString(field, const_cast<char*>("first"));
    Settle();
    SaveScreenshot("openSelectWin");
    XtCallCallbacks(XtNameToWidget(shell, "*okPB"), XmNactivateCallback, nullptr);
    Settle();
    Run("folderOpenPB");
    char* left = XmTextGetString(field);
    EXPECT_STREQ(left, "");
    XtFree(left);

    Widget exitPB = priv->Item("fileExitPB");
    ASSERT_NE(exitPB, nullptr);
    XtCallCallbacks(exitPB, XmNactivateCallback, nullptr);
    Settle();
    Widget exitWin = XtNameToWidget(win->Shell(), "*exitWin");
    ASSERT_NE(exitWin, nullptr);
    EXPECT_EQ(ResourceText(exitWin, XmNmessageString), "Really exit Quorvel?");
    XtUnmanageChild(exitWin);
}

}  // namespace
