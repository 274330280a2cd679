// The complex search of a local folder over a small fixture in-box: every
// kind of term and the operators, the rows each expression selects
// compared with what the fixture's messages say, the terms' labels, the
// insert buttons following their fields, and the terms refused for a
// pattern, date or number that cannot be used.
#include "tests/support/RecorderAppTest.h"

#include "app/ComplexFindWinC.h"
#include "app/MsgFindWinC.h"
#include "app/MsgItemC.h"
#include "tests/support/Screenshot.h"
#include "toolkit/ExpElemListC.h"

#include <Xm/Label.h>

namespace {

using Row = ComplexFindWinC::TermRow;

std::string Message(const std::string& headers, const std::string& body)
{
    return "From sender@example.org Mon Dec 14 10:00:00 2026\n" + headers + "\n" + body + "\n";
}

// 1: from Ann, read; 2: no subject, new, 13 Dec; 3: first sender Carl,
// first recipient Dave, read, 15 Dec; 4: no date, new, twelve lines.
const std::string fixture =
    Message("From: Ann <ann@a.org>\nTo: bob@b.org, carl@c.org\nSubject: Report\n"
            "Date: Mon, 14 Dec 2026 10:00:00 +0000\nStatus: RO\n",
            "Fine.\n") +
    Message("From: bob@b.org\nTo: ann@a.org\nDate: Sun, 13 Dec 2026 23:30:00 +0000\n",
            "one\ntwo\nthree\n") +
    Message("From: Carl <carl@c.org>, ann@a.org\nTo: dave@d.org, ann@a.org\n"
            "Subject: Re: Report\nDate: Tue, 15 Dec 2026 08:00:00 +0000\nStatus: RO\n",
            "a needle\nhere\n") +
    Message("From: eve@e.org\nSubject: Hello\n", "Hello needle world\n" + std::string(11, '\n'));

class ComplexFindWinTest : public RecorderAppTest {
protected:
    void SetUp() override
    {
        RecorderAppTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        StartOn(fixture);
        // Opened as the user opens it: from the find dialog.
        findWin = new MsgFindWinC(app->MainWin()->Shell());
        findWin->DoComplex();
        win = findWin->ComplexWin();
        ASSERT_NE(win, nullptr);
        Settle();
    }

    // Inserts a term of the row with the text (and operator).
    bool Term(Row row, const std::string& text, int op = 0)
    {
        if (Widget field = win->Field(row))
            XmTextFieldSetString(field, const_cast<char*>(text.c_str()));
        win->SetOperator(row, op);
        return win->InsertRowTerm(row);
    }

    std::vector<int> FindAll()
    {
        win->DoFindAll();
        return Selected();
    }

    std::string LastLabel() const
    {
        const ExpElemListC& elems = win->Elements();
        return ResourceText(elems[elems.Size() - 1]->label, XmNlabelString);
    }

    MsgFindWinC* findWin = nullptr;
    ComplexFindWinC* win = nullptr;
};

enum { LT = 0, LE = 1, EQ = 2, GE = 3, GT = 4, NE = 5 };

TEST_F(ComplexFindWinTest, EachTermSelectsTheMessagesItHoldsFor)
{
    struct {
        Row row;
        std::string text;
        int op;
        std::vector<int> found;
    } cases[] = {
        {Row::From, "ann", 0, {1}},  // only the first sender counts
        {Row::From, "^Carl$", 0, {3}},
        {Row::To, "ann", 0, {2}},  // only the first recipient
        {Row::Subject, "No subject", 0, {2}},
        {Row::Subject, "^Re:", 0, {3}},
        {Row::Head, "c\\.org", 0, {1, 3}},
        {Row::Head, "Subject", 0, {}},  // field names are not searched
        {Row::Body, "needle", 0, {3, 4}},
        {Row::Body, "n..dle", 0, {3, 4}},
        {Row::Body, "ne\\.dle", 0, {}},  // an escaped dot stands for itself
        {Row::Msg, "Hello", 0, {4}},
        {Row::Date, "14 Dec 2026", EQ, {1}},  // by day: 10:00 is 14 Dec
        {Row::Date, "14 Dec 2026 23:59", EQ, {1}},
        {Row::Date, "14 Dec 2026", LT, {2}},
        {Row::Date, "14 Dec 2026", GE, {1, 3}},
        {Row::Date, "14 Dec 2026", NE, {2, 3}},  // no date: no comparison holds
        {Row::Num, "3", GT, {4}},
        {Row::Num, " +2", LE, {1, 2}},
        {Row::Line, "3", GE, {2, 4}},
        {Row::Byte, "6", EQ, {1}},
    };
    for (const auto& entry : cases) {
        win->Clear();
        ASSERT_TRUE(Term(entry.row, entry.text, entry.op)) << entry.text;
        EXPECT_EQ(FindAll(), entry.found) << static_cast<int>(entry.row) << " " << entry.text;
    }
    win->Clear();
    win->SetStatusBit(MSG_NEW);
    ASSERT_TRUE(Term(Row::Stat, ""));
    EXPECT_EQ(FindAll(), (std::vector<int>{2, 4}));
}

TEST_F(ComplexFindWinTest, OperatorsCombineTerms)
{
    // New AND NOT number < 3: the new messages numbered 3 and above.
    win->SetStatusBit(MSG_NEW);
    Term(Row::Stat, "");
    win->InsertAnd();
    win->InsertNot();
    Term(Row::Num, "3", LT);
    EXPECT_EQ(FindAll(), std::vector<int>{4});

    // (From ann OR body needle) AND NOT Subject Hello.
    win->Clear();
    win->InsertLParen();
    Term(Row::From, "ann");
    win->InsertOr();
    Term(Row::Body, "needle");
    win->InsertRParen();
    win->InsertAnd();
    win->InsertNot();
    Term(Row::Subject, "Hello");
    EXPECT_EQ(FindAll(), (std::vector<int>{1, 3}));
    Settle();
    SaveScreenshot("complex-find-win");

    // Find next and previous step through the same rows.
    Select({1});
    win->Apply();
    EXPECT_EQ(app->MainWin()->MsgVBox()->SelectedItems()[0], M(3)->Item());
    win->DoFindPrev();
    EXPECT_EQ(app->MainWin()->MsgVBox()->SelectedItems()[0], M(1)->Item());

    // An empty expression holds for every message.
    win->Clear();
    EXPECT_EQ(FindAll(), (std::vector<int>{1, 2, 3, 4}));
}

// A search keeps nothing of what it read for its test: the header lines
// and part trees of the messages go again.
TEST_F(ComplexFindWinTest, ASearchKeepsNothingItRead)
{
    // Let go as a large folder's scan leaves them.
    for (int n = 1; n <= 4; ++n) {
        M(n)->LetHeadersGo();
        ASSERT_FALSE(M(n)->RootHeld()) << n;
    }
    ASSERT_TRUE(Term(Row::Msg, "zebra"));
    EXPECT_EQ(FindAll(), std::vector<int>{});
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(M(n)->RootHeld()) << n;
        EXPECT_TRUE(M(n)->HeadersDropped()) << n;
    }
}

// A term that notes, as the search tests the row after the first
// interrupt check, whether the working box is shown and what it says.
class WatchingTermC : public ExpTermC {
public:
    bool Matches(void*) override
    {
        if (++tested == 401) {
            Widget box = XtNameToWidget(findShell, "*workingDialog");
            shown = box && XtIsManaged(box);
            text = box ? ResourceText(box, XmNmessageString) : "";
            SaveScreenshot("complex-find-working");
        }
        return false;
    }
    Widget CreateLabel(Widget parent, ArgList args, Cardinal count) override
    {
        return XmCreateLabel(parent, const_cast<char*>("watchLabel"), args, count);
    }

    Widget findShell = nullptr;
    int tested = 0;
    bool shown = false;
    std::string text;
};

// A search of more than 2,000 rows shows the working box while it runs,
// its text there from the start, and takes it away at its end.
class LongComplexFindTest : public RecorderAppTest {};

TEST_F(LongComplexFindTest, ShowsTheWorkingBoxWhileItRuns)
{
    Start(2001);
    auto* findWin = new MsgFindWinC(app->MainWin()->Shell());
    findWin->DoComplex();
    ComplexFindWinC* win = findWin->ComplexWin();
    auto term = std::make_unique<WatchingTermC>();
    WatchingTermC* watch = term.get();
    watch->findShell = win->Shell();
    win->InsertTerm(std::move(term));
    win->DoFindAll();
    EXPECT_EQ(watch->tested, 2001);
    EXPECT_TRUE(watch->shown);
    EXPECT_EQ(watch->text, "Searching messages...");
    Widget box = XtNameToWidget(win->Shell(), "*workingDialog");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(XtIsManaged(box));
}

TEST_F(ComplexFindWinTest, LabelsAndInsertButtons)
{
    EXPECT_FALSE(XtIsSensitive(win->InsertButton(Row::From)));
    XmTextFieldSetString(win->Field(Row::From), const_cast<char*>("a"));
    EXPECT_TRUE(XtIsSensitive(win->InsertButton(Row::From)));
    XmTextFieldSetString(win->Field(Row::From), const_cast<char*>(""));
    EXPECT_FALSE(XtIsSensitive(win->InsertButton(Row::From)));

    struct {
        Row row;
        std::string text;
        int op;
        std::string label;
    } cases[] = {
        {Row::From, "ann", 0, "From contains \"ann\""},
        {Row::Date, "14 Dec 2026", GE, "Date is >= 14 Dec 2026"},
        {Row::Byte, "-7", NE, "Byte count is != -7"},
    };
    for (const auto& entry : cases) {
        Term(entry.row, entry.text, entry.op);
        EXPECT_EQ(LastLabel(), entry.label);
    }
    win->SetStatusBit(MSG_REPLIED);
    Term(Row::Stat, "");
    EXPECT_EQ(LastLabel(), "Status is Replied to");
}

TEST_F(ComplexFindWinTest, UnusableTermsAreRefusedWithTheReason)
{
    struct {
        Row row;
        std::string text;
        std::string reason;
    } cases[] = {
        {Row::Subject, "[abc", "The pattern \"[abc\" cannot be used:"},
        {Row::Date, "someday", "The date \"someday\" cannot be read."},
        {Row::Num, "12x", "\"12x\" is not a whole number that fits 64 bits."},
        {Row::Line, "99999999999999999999", "\"99999999999999999999\" is not a whole number"},
        {Row::Byte, "-", "\"-\" is not a whole number"},
    };
    for (const auto& entry : cases) {
        reports.clear();
        EXPECT_FALSE(Term(entry.row, entry.text)) << entry.text;
        ASSERT_EQ(reports.size(), 1u) << entry.text;
        EXPECT_EQ(reports[0].rfind(entry.reason, 0), 0u) << reports[0];
    }
    EXPECT_EQ(win->Elements().Size(), 0u);
    EXPECT_TRUE(Term(Row::Line, "9223372036854775807", LT));
}

}  // namespace
