// The find dialog of the text panes: matches within one run from the
// cursor with wrap-around, both directions, regular expressions, and its
// refusals; a screenshot of it is left in /tmp for looking at.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/MimeRichTextC.h"
#include "richtext/RichSearchWinC.h"
#include "tests/richtext/DocText.h"
#include "shell/ModalQuery.h"
#include "tests/support/DialogTestApp.h"

#include <Xm/MessageB.h>

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <X11/Shell.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Drives the real find dialog on a live text pane and compares what it selects as flat character
// offsets, in which a line end counts as one character. FromFlat places the cursor from such an
// offset and Flat turns the selection's ends back into offsets. The fixture makes a shell and a
// pane for each test, and its Find fills in the dialog, starts the search and reports the result.
// One dialog serves all panes, so RichSearchWinC::Open must come before Find.
int LineLength(const TextLineC* line)
{
    int n = 0;
    for (int r = 0; r < line->runs.Count(); ++r)
        n += line->Run(r)->End();
    return n;
}

// The line of p must belong to doc, as the walk stops at that line and nowhere else.
int Flat(const RichDocC& doc, const TextPosC& p)
{
    int n = 0;
    for (TextLineC* l = doc.firstLine; l != p.line; l = l->next)
        n += LineLength(l) + 1;
    for (int r = 0; r < p.run; ++r)
        n += p.line->Run(r)->End();
    return n + p.offset;
}

// A position on a border stays with what comes before it: the end of a line is not the start of
// the next, and the end of a run is not the start of the following one. With a first line of 17
// characters, 17 is its end and 18 is column 0 of the second line. Offsets past the end of the
// text are cut back to the end of the last run.
TextPosC FromFlat(const RichDocC& doc, int k)
{
    TextLineC* l = doc.firstLine;
    while (k > LineLength(l) && l->next) {
        k -= LineLength(l) + 1;
        l = l->next;
    }
    int r = 0;
    while (r < l->LastIndex() && k > l->Run(r)->End()) {
        k -= l->Run(r)->End();
        ++r;
    }
    return TextPosC(l, r, std::min(k, l->Run(r)->End()));
}

std::vector<std::string> errors;

// Answers a modal query in place of a user, so the test goes on without input, and keeps the
// message for a later check.
int AnswerAndRecord(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// The dialog's info-message line.
std::string InfoText(RichSearchWinC* win)
{
    Widget info = win->InfoMsg();
    if (!XmIsTextField(info))
        return ResourceText(info, XmNlabelString);
    // Motif hands out an allocated copy that the caller must free, hence the std::string made
    // before XtFree.
    char* text = XmTextFieldGetString(info);
    std::string copy = text ? text : "";
    XtFree(text);
    return copy;
}

class RichSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resources have to be in place before the dialog is created, because Xt reads them at
        // that moment.
        StartApp({}, {"*richSearchWin*stringLabel.labelString: Find:",
                      "*richSearchWin*caseTB.labelString: Exact case",
                      "*richSearchWin*wildTB.labelString: Regular expression",
                      "*richSearchWin*backTB.labelString: Search backward"});
        shell = XtVaAppCreateShell("search", "Quorvel", topLevelShellWidgetClass, vekApp->display,
                                   nullptr);
        w = new MimeRichTextC(shell, "searchText");
        XtManageChild(w->MainWidget());
        XtRealizeWidget(shell);
        p = w->priv;
        w->SetTextType(RichTextType::Enriched);
        // The pane becomes realized while events are handled. The bound keeps a pane that does not
        // get there from hanging the test.
        for (int i = 0; i < 200 && !p->realized; ++i)
            Settle();
    }
    void TearDown() override
    {
        // The pane's widgets are children of the shell, so the pane goes first.
        delete w;
        XtDestroyWidget(shell);
    }
    void Load(const char* text)
    {
        w->SetString(CharSpanC(text));
        Settle();
    }
    Widget shell = nullptr;
    MimeRichTextC* w = nullptr;
    RichScreenP* p = nullptr;
    // Find with the field and toggles; the selection's flat ends, or the
    // info line's text when nothing is selected.
    std::string Find(const char* what, bool exact = false, bool wild = false, bool back = false)
    {
        RichSearchWinC* win = RichSearchWinC::Instance();
        XmTextFieldSetString(win->stringTF, const_cast<char*>(what));
        // The last argument False sets the toggles without calling their callbacks, so one toggle
        // does not switch another off here.
        XmToggleButtonSetState(win->caseTB, exact, False);
        XmToggleButtonSetState(win->wildTB, wild, False);
        XmToggleButtonSetState(win->backTB, back, False);
        // Cleared so that an earlier match is not taken for this one. The cursor is left alone,
        // which lets repeated calls step from match to match.
        p->hasSelection = false;
        win->Find();
        if (!p->hasSelection)
            return "none";
        return std::to_string(Flat(*p, p->selectionBegin)) + "-" +
               std::to_string(Flat(*p, p->selectionEnd));
    }
};

TEST_F(RichSearch, FindsWithinRunsFromTheCursorAndWraps)
{
    // The first line is "one Two three two", 17 characters, with its matches at 4 and 14. The
    // second starts at 18, so its "two" lies at 23 to 26. The bold splits "three" into two runs.
    Load("one Two <bold>thr</bold>ee two\n\nlast two");
    RichSearchWinC::Open(w);
    ASSERT_NE(RichSearchWinC::Instance(), nullptr);
    Settle();
    if (const char* dir = std::getenv("QRV_SHOTS"))
        std::system((std::string("import -window root ") + dir + "/richsearch.png").c_str());
    p->cursor = FromFlat(*p, 5);  // inside "Two"
    EXPECT_EQ(Find("two"), "14-17");
    EXPECT_EQ(Find("two"), "23-26");
    EXPECT_EQ(Find("two"), "4-7");  // wrapped, case-insensitive
    EXPECT_EQ(Find("two", true), "14-17");
    p->cursor = FromFlat(*p, 5);
    EXPECT_EQ(Find("Two", true), "4-7") << "wraps onto the cursor's line";
    EXPECT_EQ(Find("three"), "none") << "a match across runs is not found";
    EXPECT_EQ(InfoText(RichSearchWinC::Instance()), "No match");
    EXPECT_EQ(Find("T.o", false, true, true), "4-7");
    p->cursor = FromFlat(*p, 0);
    // The pattern matches nothing at all at the cursor, offset 0, so the search moves on by one.
    // The selection counts as present although both its ends are 1.
    EXPECT_EQ(Find("x*", false, true), "1-1") << "an empty match at the start is skipped";
    // An opened group without its end does not compile. Only the start of the message is compared,
    // so the wording of the reason is free.
    EXPECT_EQ(Find("\\(", false, true), "none");
    EXPECT_EQ(InfoText(RichSearchWinC::Instance()).rfind("Invalid regular expression: ", 0), 0u)
        << InfoText(RichSearchWinC::Instance());
    RichSearchWinC* win = RichSearchWinC::Instance();
    // Here the callbacks do run, and switching either toggle on must switch the other off.
    XmToggleButtonSetState(win->caseTB, True, True);
    XmToggleButtonSetState(win->wildTB, True, True);
    EXPECT_FALSE(XmToggleButtonGetState(win->caseTB));
    XmToggleButtonSetState(win->caseTB, True, True);
    EXPECT_FALSE(XmToggleButtonGetState(win->wildTB));
}

TEST_F(RichSearch, AnEmptyFieldIsRefusedAndMarkedUntilItChanges)
{
    Load("some text");
    RichSearchWinC::Open(w);
    Settle();
    SetQueryResponder(AnswerAndRecord, nullptr);
    RichSearchWinC* win = RichSearchWinC::Instance();
    Pixel normal = 0, marked = 0, after = 0;
    XtVaGetValues(win->stringTF, XmNbackground, &normal, nullptr);
    // Away from the start, so that a cursor reset to 0 would show.
    p->cursor = FromFlat(*p, 2);
    EXPECT_EQ(Find(""), "none");
    EXPECT_EQ(errors, std::vector<std::string>{"Please enter a search string."});
    EXPECT_EQ(Flat(*p, p->cursor), 2) << "the cursor stays";
    XtVaGetValues(win->stringTF, XmNbackground, &marked, nullptr);
    EXPECT_NE(marked, normal);
    XmTextFieldSetString(win->stringTF, const_cast<char*>("text"));
    XtVaGetValues(win->stringTF, XmNbackground, &after, nullptr);
    EXPECT_NE(after, marked) << "a change takes the mark away";
    // The responder is shared by the whole program and would otherwise answer the queries of later
    // tests.
    SetQueryResponder(nullptr, nullptr);
}

TEST_F(RichSearch, TheDialogHangsFromTheApplicationAndForgetsAPaneThatGoes)
{
    Load("word");
    RichSearchWinC::Open(w);
    Settle();
    RichSearchWinC* win = RichSearchWinC::Instance();
    EXPECT_EQ(XtParent(win->Shell()), vekApp->AppShell());
    MimeRichTextC* other = new MimeRichTextC(shell, "otherText");
    RichSearchWinC::Open(other);
    EXPECT_EQ(RichSearchWinC::Instance(), win) << "one dialog for every pane";
    delete other;
    // Deleting the pane the dialog was last opened for clears its pointer. It does not fall back
    // to the earlier pane, though that one holds the word.
    EXPECT_EQ(win->text, nullptr);
    XmTextFieldSetString(win->stringTF, const_cast<char*>("word"));
    win->Find();
    EXPECT_FALSE(p->hasSelection) << "the pane still there is not searched until opened for";
}

}  // namespace
