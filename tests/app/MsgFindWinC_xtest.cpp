// The message find dialog over the running application's in-box: find
// next and previous with wrap-around from the selected row, find all with
// its counts, the header, body and case toggles, the refused empty
// pattern, a remembered position left beyond a list that shrank, and the
// pattern typed with XTEST.
#include "tests/support/RecorderAppTest.h"

#include "app/MsgFindWinC.h"
#include "app/MsgItemC.h"
#include "app/TextFinderC.h"
#include "tests/support/Screenshot.h"

#include <X11/extensions/XTest.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

class MsgFindWinTest : public RecorderAppTest {
protected:
    void Start(int count)
    {
        RecorderAppTest::Start(count);
        win = new MsgFindWinC(app->MainWin()->Shell());
        win->Show();
        Settle();
    }

    void Set(const std::string& pattern, bool head, bool body, bool matchCase)
    {
        XmTextFieldSetString(win->PatternTF(), const_cast<char*>(pattern.c_str()));
        XmToggleButtonSetState(win->HeadTB(), head, True);
        XmToggleButtonSetState(win->BodyTB(), body, True);
        XmToggleButtonSetState(win->CaseTB(), matchCase, True);
    }

    std::string DialogInfo() const
    {
        char* text = XmTextFieldGetString(win->InfoMsg());
        std::string result = text ? text : "";
        XtFree(text);
        return result;
    }

    MsgFindWinC* win = nullptr;
};

TEST_F(MsgFindWinTest, NextAndPreviousWrapAroundFromTheSelectedRow)
{
    Start(3);
    Set("Number", true, false, true);
    struct {
        std::vector<int> selected;
        bool forward;
        int found;
    } cases[] = {
        {{3}, true, 1},  // the last row: the first is tested first
        {{1}, true, 2},
        {{1}, false, 3},  // the first row: the last is tested first
        {{2}, false, 1},
    };
    for (const auto& entry : cases) {
        Select(entry.selected);
        if (entry.forward)
            win->DoFindNext();
        else
            win->DoFindPrev();
        EXPECT_EQ(Selected(), std::vector<int>{entry.found})
            << (entry.forward ? "next" : "previous") << " from " << entry.selected[0];
    }

    // Without a single selected row the remembered position is the start.
    win->Show();
    Select({});
    win->DoFindNext();
    EXPECT_EQ(Selected(), std::vector<int>{1});
    Select({1, 2});
    win->DoFindNext();
    EXPECT_EQ(Selected(), std::vector<int>{2});
    SaveScreenshot("msg-find-win");
}

TEST_F(MsgFindWinTest, FindAllCountsAndTheTogglesDecideWhatIsSearched)
{
    Start(3);
    struct {
        const char* pattern;
        bool head, body, matchCase;
        std::vector<int> found;
        std::string info;
    } cases[] = {
        {"Number", true, false, true, {1, 2, 3}, "3 items selected"},
        {"Number 2", true, true, true, {2}, "1 item selected"},
        {"Subject", true, true, false, {}, "No match"},  // a field name, no value
        {"body 2.", false, true, false, {2}, "1 item selected"},
        {"body 2.", false, true, true, {}, "No match"},
        {"BODY", false, true, false, {1, 2, 3}, "3 items selected"},
        {"Number", false, false, false, {}, "No match"},
        {"h3", true, false, true, {3}, "1 item selected"},  // an undisplayed header
    };
    // The header lines each find reads again go again: a find over the
    // folder keeps nothing the list did not keep before.
    ASSERT_TRUE(M(1)->HeadersDropped());
    for (const auto& entry : cases) {
        Set(entry.pattern, entry.head, entry.body, entry.matchCase);
        win->DoFindAll();
        EXPECT_EQ(Selected(), entry.found) << entry.pattern;
        EXPECT_EQ(DialogInfo(), entry.info) << entry.pattern;
        for (int n = 1; n <= 3; ++n)
            EXPECT_TRUE(M(n)->HeadersDropped()) << entry.pattern << ", message " << n;
    }
    // Find next reports its miss the same way and leaves nothing selected.
    Select({1});
    Set("nowhere", true, true, false);
    win->DoFindNext();
    EXPECT_EQ(Selected(), std::vector<int>{});
    EXPECT_EQ(DialogInfo(), "No match");
}

TEST_F(MsgFindWinTest, AnEmptyPatternIsRefused)
{
    Start(1);
    Set("", true, true, false);
    Select({1});
    win->DoFindNext();
    EXPECT_EQ(reports, std::vector<std::string>{"Please enter a search string"});
    EXPECT_EQ(Selected(), std::vector<int>{1});
}

// The remembered position may point past a list that lost rows since (a
// folder change, deletions hidden): the search starts at the top instead
// of running off the list.
TEST_F(MsgFindWinTest, ARememberedPositionPastAShrunkListStartsAtTheTop)
{
    Start(5);
    Set("Number", true, false, true);
    Select({});
    for (int i = 0; i < 4; ++i) {
        win->DoFindNext();
        app->MainWin()->MsgVBox()->DeselectAll();
    }
    VItemListC gone;
    for (int n = 2; n <= 5; ++n)
        gone.Add(M(n)->Item());
    app->MainWin()->MsgVBox()->RemoveFromDisplay(gone);
    win->DoFindNext();
    EXPECT_EQ(Selected(), std::vector<int>{1});
    win->DoFindPrev();
    EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(MsgFindWinTest, APatternTypedIntoTheFieldFindsOnReturn)
{
    Start(3);
    Set("", true, false, true);
    Select({});
    Display* display = XtDisplay(win->Shell());
    XSetInputFocus(display, XtWindow(win->PatternTF()), RevertToParent, CurrentTime);
    Settle();
    for (const char* key : {"N", "u", "m", "b", "e", "r", "space", "2", "Return"}) {
        KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
        bool shift = key[0] >= 'A' && key[0] <= 'Z' && key[1] == 0;
        KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
        if (shift)
            XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
        XSync(display, False);
        Settle();
    }
    EXPECT_EQ(Selected(), std::vector<int>{2});
}

TEST(TextFinder, FindsThePatternWithAndWithoutCase)
{
    std::string body = std::string(5000, 'x') + "Needle in a\0 hay" + "stack";
    body += std::string("A\0b", 3);
    struct {
        const char* pattern;
        bool matchCase;
        bool found;
    } cases[] = {
        {"Needle", true, true},   {"needle", true, false}, {"nEEDLE", false, true},
        {"needlf", false, false}, {"", true, true},        {"stackA", false, true},
        {"xxn", false, true},     {"xxN", true, true},     {"kA\nb", false, false},
    };
    for (const auto& entry : cases) {
        TextFinderC finder(entry.pattern, strlen(entry.pattern), entry.matchCase);
        EXPECT_EQ(finder.In(body.data(), body.size()), entry.found) << entry.pattern;
    }
    std::string zero("a\0b", 3);
    EXPECT_TRUE(TextFinderC(zero.data(), zero.size(), false).In("xA\0Bx", 5));
    EXPECT_FALSE(TextFinderC("abc", 3, false).In("ab", 2));
}

// Bytes that differ from the pattern's only in the bit that tells ASCII
// capitals from small letters are the same letter only when they are
// letters (É and é in UTF-8 are); each case stands alone and behind enough
// text to be compared blocks at a time.
TEST(TextFinder, FoldsOnlyLetters)
{
    struct {
        const char* pattern;
        const char* text;
        bool found;
    } cases[] = {
        {"[x", "{x", false},      {"@x", "`x", false},       {"^x", "~x", false},
        {"_x", "\x7fx", false},   {"\xc9x", "\xe9x", false}, {"\xc3\x89", "\xc3\xa9", true},
        {"\xe9x", "\xe9X", true}, {"zq", "ZQ", true},        {"z-q", "Z-q", true},
    };
    for (const auto& entry : cases)
        for (size_t lead : {0, 100}) {
            std::string text = std::string(lead, '.') + entry.text;
            TextFinderC finder(entry.pattern, strlen(entry.pattern), false);
            EXPECT_EQ(finder.In(text.data(), text.size()), entry.found)
                << entry.pattern << " behind " << lead;
        }
}

// The pattern at every place of texts of every length up to a few blocks,
// among near misses that hold its every byte but the last.
TEST(TextFinder, FindsThePatternAtEveryPlace)
{
    for (const char* pattern : {"e-mail", "Q", "the fox"}) {
        size_t size = strlen(pattern);
        std::string nearMiss(pattern, size - 1);
        std::string upper = pattern;
        for (char& c : upper)
            c = static_cast<char>(toupper(c));
        for (bool matchCase : {false, true}) {
            TextFinderC finder(pattern, size, matchCase);
            for (size_t length = size; length < 80; ++length) {
                std::string filler;
                while (filler.size() < length)
                    filler += nearMiss + "#";
                filler.resize(length);
                EXPECT_FALSE(finder.In(filler.data(), length)) << pattern << " " << length;
                for (size_t at = 0; at + size <= length; ++at) {
                    std::string text = filler;
                    text.replace(at, size, upper);
                    bool found = !matchCase || upper == pattern;
                    EXPECT_EQ(finder.In(text.data(), length), found)
                        << pattern << " at " << at << " of " << length;
                }
            }
        }
    }
}

}  // namespace
