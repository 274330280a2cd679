// The expression editor on a real display: lines wrap like text (a wide
// element keeps a line of its own), the pointer action maps clicks back to
// cursor positions, Apply frames the offending element and reports the
// error, good trees reach the apply callbacks, the edit actions stop at
// the ends, and focus starts and stops the blinking.
#include "tests/support/DialogTestApp.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/Screenshot.h"

#include "shell/ModalQuery.h"
#include "toolkit/BoolExpWinC.h"
#include "toolkit/FalseTermC.h"

#include <Xm/Label.h>
#include <Xm/MessageB.h>

#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A term of a fixed width that holds when its flag is set.
class FlagTermC : public ExpTermC {
public:
    // Keeps the text and flag pointers without copying what they point to. The flag must live as
    // long as the term may still be evaluated, and the text until the label is made.
    FlagTermC(const char* text, Dimension width, const bool* flag)
        : text(text), width(width), flag(flag)
    {
    }
    bool Matches(void*) override { return *flag; }
    Widget CreateLabel(Widget parent, ArgList args, Cardinal count) override
    {
        Widget label = XmCreateLabel(parent, const_cast<char*>("termLabel"), args, count);
        XmString string = XmStringCreateLocalized(const_cast<char*>(text));
        // With XmNrecomputeSize off the label keeps the given width instead of resizing to its
        // string, so the tests can work out positions without knowing the font.
        XtVaSetValues(label, XmNlabelString, string, XmNrecomputeSize, False, XmNwidth, width,
                      nullptr);
        XmStringFree(string);
        return label;
    }
    const char* text;
    Dimension width;
    const bool* flag;
};

// Messages of the queries raised in the current test, oldest first. The list outlives the fixture,
// so SetUp empties it.
std::vector<std::string> errors;

int AnswerAndRecord(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// Calls the action by name and so bypasses the translations: it tests what an action does, not
// which key or button is bound to it. Without an event the action gets a zeroed one.
void Act(Widget w, const char* action, XEvent* event = nullptr)
{
    XEvent none = {};
    XtCallActionProc(w, action, event ? event : &none, nullptr, 0);
}

// Builds a press without sending it to the server. x and y are relative to w's own window, so the
// same numbers mean another place in a label than in the drawing area.
XEvent ButtonAt(Widget w, int x, int y)
{
    XEvent event = {};
    event.xbutton.type = ButtonPress;
    event.xbutton.display = XtDisplay(w);
    event.xbutton.window = XtWindow(w);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = 1;
    return event;
}

Position XOf(Widget w)
{
    Position x = 0;
    XtVaGetValues(w, XmNx, &x, nullptr);
    return x;
}

// Apply marks an offending element with a border of 1; the other elements have 0.
Dimension BorderOf(Widget w)
{
    Dimension border = 0;
    XtVaGetValues(w, XmNborderWidth, &border, nullptr);
    return border;
}

class BoolExpWin : public testing::Test {
protected:
    // The recorder is installed before the window exists, so a query is answered from the start.
    // The clip width is read last, after Settle has let the shown window take its size.
    void SetUp() override
    {
        UseProgramAppDefaults();
        StartApp();
        errors.clear();
        SetQueryResponder(AnswerAndRecord, nullptr);
        win = std::make_unique<BoolExpWinC>(vekApp->AppShell());
        XtVaSetValues(win->Shell(), XmNwidth, 360, XmNheight, 260, nullptr);
        win->Show();
        Settle();
        XtVaGetValues(win->ClipWindow(), XmNwidth, &clipWidth, nullptr);
    }
    void TearDown() override
    {
        // The window is destroyed while the recorder is still installed.
        win.reset();
        SetQueryResponder(nullptr, nullptr);
    }

    // Inserts at the cursor, which then stands after the new term, so successive calls build the
    // expression from left to right. The default flag is static and outlives the terms.
    void Term(const char* text, Dimension width, const bool* flag = &alwaysTrue)
    {
        win->InsertTerm(std::make_unique<FlagTermC>(text, width, flag));
    }

    // The index of the first element on each line, copied into a vector so that a whole layout
    // compares in one step: {0, 2, 3} means three lines, the second holding element 2 alone.
    std::vector<int> Starts() const
    {
        std::vector<int> starts;
        for (unsigned i = 0; i < win->LineStarts().Size(); i++)
            starts.push_back(*win->LineStarts()[i]);
        return starts;
    }

    // i counts elements of the whole expression, not of a line. Deleting an element shifts the
    // later ones down, so look a label up again after an edit.
    Widget Label(int i) const { return win->Elements()[static_cast<unsigned>(i)]->label; }

    static constexpr bool alwaysTrue = true;
    std::unique_ptr<BoolExpWinC> win;
    Dimension clipWidth = 0;
};

TEST_F(BoolExpWin, LinesWrapAndTheWideElementKeepsItsOwnLine)
{
    ASSERT_GT(clipWidth, 100);
    Term("n0", 10);
    Term("n1", 10);
    // 40 more than the clip width cannot fit on any line at this size, so the term must break away
    // from n0 and n1, and n2 must start a line after it.
    Term("wide", static_cast<Dimension>(clipWidth + 40));
    Term("n2", 10);
    Term("n3", 10);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(win->CursorPos(), 5);
    int margin = XOf(Label(0));
    EXPECT_EQ(XOf(Label(2)), margin);
    EXPECT_EQ(XOf(Label(3)), margin);
    EXPECT_EQ(XOf(Label(4)), margin + 10);
    // The cursor stands after n3 on the last line, past two terms of 10.
    EXPECT_EQ(XOf(win->CursorLabel()), margin + 20);
    Settle();
    SaveScreenshot("boolexpwin-wrapped");

    // A wider window lays the elements out again: now all fit on one line.
    XtVaSetValues(win->Shell(), XmNwidth, 360 + 200, nullptr);
    Settle();
    // The five widths add up to the old clip width plus 80, which the 200 added to the shell
    // leaves room for, margins included.
    EXPECT_EQ(Starts(), (std::vector<int>{0}));
}

TEST_F(BoolExpWin, PointerMovesTheCursorWithinItsLine)
{
    Term("n0", 10);
    Term("n1", 10);
    Term("wide", static_cast<Dimension>(clipWidth + 40));
    Term("n2", 10);
    Term("n3", 10);
    int margin = XOf(Label(0));
    Dimension lineHeight = 0;
    XtVaGetValues(Label(0), XmNheight, &lineHeight, nullptr);
    Widget da = win->ExpDA();

    // margin + 15 falls inside n1, which spans margin + 10 to margin + 20, and the cursor goes in
    // front of it.
    XEvent inFirst = ButtonAt(da, margin + 15, 2);
    Act(da, "BoolExpWinC-move-pointer", &inFirst);
    EXPECT_EQ(win->CursorPos(), 1);

    // Left of the margin on the last line: that line's start.
    int third = margin + 2 * lineHeight + lineHeight / 2;
    // The height in third takes the left margin as the top margin too, skips two lines and lands
    // in the middle of the last one, whose first element is 3.
    XEvent leftOfMargin = ButtonAt(da, 0, third);
    Act(da, "BoolExpWinC-move-pointer", &leftOfMargin);
    EXPECT_EQ(win->CursorPos(), 3);

    // The last line ends at margin + 20, so this click lies beyond n3 and gives the position after
    // it, 5.
    XEvent pastTheEnd = ButtonAt(da, margin + 200, third);
    Act(da, "BoolExpWinC-move-pointer", &pastTheEnd);
    EXPECT_EQ(win->CursorPos(), 5);

    // In a label the label's own position counts: the first column of n1
    // is before n1.
    XEvent inLabel = ButtonAt(Label(1), 2, 2);
    // n1 starts at margin + 10, so the click is at margin + 12 in the drawing area. Taken as it
    // stands, an x of 2 would lie ahead of n1 and give 0.
    Act(Label(1), "BoolExpWinC-move-pointer", &inLabel);
    EXPECT_EQ(win->CursorPos(), 1);

    // Below the last line counts as the last line.
    XEvent below = ButtonAt(da, 0, third + 10 * lineHeight);
    Act(da, "BoolExpWinC-move-pointer", &below);
    EXPECT_EQ(win->CursorPos(), 3);
}

TEST_F(BoolExpWin, TheDefaultResourcesBindTheButtonAndTheDeleteKeys)
{
    Term("a", 30);
    Term("b", 30);
    Term("c", 30);
    Settle();
    Click(Label(1));
    Settle();
    EXPECT_EQ(win->CursorPos(), 1);
    // With the keyboard in the dialog (no window manager gives it),
    // BackSpace deletes "a", though the pointer is over a label.
    Display* display = vekApp->display;
    XSetInputFocus(display, XtWindow(win->Shell()), RevertToParent, CurrentTime);
    Settle();
    XmProcessTraversal(win->ExpDA(), XmTRAVERSE_CURRENT);
    Settle();
    // The key goes through the server and is delivered by focus, so "a" disappears only if the
    // translations bind BackSpace. The Settle calls before it let the focus changes take effect
    // first.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_BackSpace), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_BackSpace), False, 0);
    Settle();
    ASSERT_EQ(win->Elements().Size(), 2u);
    EXPECT_EQ(win->CursorPos(), 0);
}

TEST_F(BoolExpWin, ApplyFramesTheOffenderAndReportsItsError)
{
    bool a = true;
    Term("a", 20, &a);
    win->InsertRParen();
    EXPECT_FALSE(win->Apply());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Right parenthesis is missing a corresponding left.");
    // Element 1 is the unmatched parenthesis; the valid term before it stays unframed.
    EXPECT_EQ(BorderOf(Label(1)), 1);
    EXPECT_EQ(BorderOf(Label(0)), 0);

    // The next layout takes the frame away; a lone operator is reported.
    Act(win->ExpDA(), "BoolExpWinC-delete-left");
    EXPECT_EQ(BorderOf(Label(0)), 0);
    // The expression is now "a and" with nothing to its right, and the operator itself, element 1,
    // gets the frame.
    win->InsertAnd();
    EXPECT_FALSE(win->Apply());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Syntax error.  Expecting ')' or terminal expression.");
    EXPECT_EQ(BorderOf(Label(1)), 1);
    Settle();
    SaveScreenshot("boolexpwin-error");

    // "a and (" gives the operator something to its right, so the complaint moves on to the
    // parenthesis left open.
    win->InsertLParen();
    EXPECT_FALSE(win->Apply());
    EXPECT_EQ(errors.back(), "Not enough right parentheses in expression.");
}

// Evaluates the tree during the callback and keeps only the result, so the test does not depend on
// how long the tree lives. The null argument reaches Matches, which ignores it in FlagTermC.
void TakeTree(void* callData, void* clientData)
{
    auto* seen = static_cast<std::vector<bool>*>(clientData);
    seen->push_back(static_cast<ExpNodeC*>(callData)->Evaluate(nullptr));
}

TEST_F(BoolExpWin, GoodTreesReachTheApplyCallbacksAndOkHides)
{
    std::vector<bool> seen;
    win->AddApplyCallback(TakeTree, &seen);
    EXPECT_TRUE(win->Apply());  // empty: always true
    bool a = true, c = false;
    Term("a", 20, &a);
    win->InsertOr();
    win->InsertTerm(std::make_unique<TrueTermC>());
    win->InsertAnd();
    Term("c", 20, &c);
    EXPECT_TRUE(win->Apply());
    // "a or true and c" with a true and c false gives false, as (a or true) and c. If "and" bound
    // tighter, a or (true and c) would give true.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));

    Widget ok = XtNameToWidget(win->ButtonRC(), "okPB");
    ASSERT_NE(ok, nullptr);
    XtCallCallbacks(ok, XmNactivateCallback, nullptr);
    EXPECT_FALSE(win->IsShown());
    // OK applied the same expression once more before hiding, which adds the third result.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(errors.empty());

    win->Show();
    win->Clear();
    EXPECT_EQ(win->Elements().Size(), 0u);
    EXPECT_EQ(win->CursorPos(), 0);
    win->InsertTerm(std::make_unique<FalseTermC>());
    EXPECT_STREQ(XtName(Label(0)), "falseLabel");
    // Apply returns whether the expression is well formed, not its value: a lone false term is
    // accepted, and the tree handed to the callback evaluates to false.
    EXPECT_TRUE(win->Apply());
    EXPECT_FALSE(seen.back());
}

TEST_F(BoolExpWin, EditActionsStopAtTheEnds)
{
    Widget da = win->ExpDA();
    // On an empty expression both deletes and the move must leave the cursor at 0.
    Act(da, "BoolExpWinC-delete-left");
    Act(da, "BoolExpWinC-delete-right");
    Act(da, "BoolExpWinC-move-left");
    EXPECT_EQ(win->CursorPos(), 0);
    Act(da, "BoolExpWinC-insert-not");
    Act(da, "BoolExpWinC-insert-lparen");
    Term("a", 20);
    Act(da, "BoolExpWinC-insert-rparen");
    EXPECT_EQ(win->Elements().Size(), 4u);
    EXPECT_STREQ(XtName(Label(0)), "notLabel");
    EXPECT_STREQ(XtName(Label(3)), "rparLabel");
    // The cursor is already at 4, behind the last of "not ( a )", so neither action may change
    // anything.
    Act(da, "BoolExpWinC-move-right");
    Act(da, "BoolExpWinC-delete-right");
    EXPECT_EQ(win->CursorPos(), 4);
    EXPECT_EQ(win->Elements().Size(), 4u);
    Act(da, "BoolExpWinC-move-left");
    Act(da, "BoolExpWinC-move-left");
    Act(da, "BoolExpWinC-delete-right");  // the term
    // Deleting to the right leaves the cursor in place, while deleting to the left moves it back
    // by one, from 2 to 1 below. What remains, "not )", is no valid expression; editing allows it,
    // since syntax is checked on Apply.
    EXPECT_EQ(win->CursorPos(), 2);
    ASSERT_EQ(win->Elements().Size(), 3u);
    EXPECT_EQ(win->Elements()[2]->kind, ExpElemKind::RightParen);
    Act(da, "BoolExpWinC-delete-left");  // the "("
    EXPECT_EQ(win->CursorPos(), 1);
    EXPECT_EQ(win->Elements()[1]->kind, ExpElemKind::RightParen);
    // The arrow keys are bound on the labels too.
    Act(Label(0), "BoolExpWinC-move-left");
    EXPECT_EQ(win->CursorPos(), 0);
}

TEST_F(BoolExpWin, FocusStartsAndStopsTheBlinking)
{
    EXPECT_EQ(win->BlinkInterval(), 250);
    XEvent focus = {};
    focus.xfocus.type = FocusIn;
    focus.xfocus.display = vekApp->display;
    focus.xfocus.window = XtWindow(win->ExpDA());
    // No event loop runs between this dispatch and the reading of the resource, so the focus
    // handling itself must hide the cursor, not a later timer. Losing the focus must likewise show
    // it again at once.
    XtDispatchEvent(&focus);
    Boolean mapped = True;
    XtVaGetValues(win->CursorLabel(), XmNmappedWhenManaged, &mapped, nullptr);
    EXPECT_FALSE(mapped);
    focus.xfocus.type = FocusOut;
    XtDispatchEvent(&focus);
    XtVaGetValues(win->CursorLabel(), XmNmappedWhenManaged, &mapped, nullptr);
    EXPECT_TRUE(mapped);
}

}  // namespace
