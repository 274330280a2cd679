// Labels that show message text in a UTF-8 locale: with the program's
// renditions, Chinese and Japanese runs go to the rendition whose Xft font
// holds them, the rest stays in the text font, and each character no font
// holds is one replacement mark in the text font.
#include <gtest/gtest.h>

#include "shell/ModalQuery.h"
#include "shell/UnicodeLabels.h"
#include "shell/XtText.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TextReads.h"

#include <X11/Xft/Xft.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using RunsT = std::vector<std::pair<std::string, std::string>>;

// The label string as (rendition, text) runs; "\n" for a line break.
RunsT Runs(XmString text)
{
    RunsT runs;
    XmStringContext context = nullptr;
    if (!XmStringInitContext(&context, text))
        return runs;
    std::string rendition;
    unsigned int length = 0;
    XtPointer value = nullptr;
    for (XmStringComponentType type;
         (type = XmStringGetNextTriple(context, &length, &value)) != XmSTRING_COMPONENT_END;
         XtFree(static_cast<char*>(value)), value = nullptr) {
        if (type == XmSTRING_COMPONENT_RENDITION_BEGIN)
            rendition = static_cast<char*>(value);
        else if (type == XmSTRING_COMPONENT_TEXT || type == XmSTRING_COMPONENT_LOCALE_TEXT)
            runs.emplace_back(rendition, std::string(static_cast<char*>(value), length));
        else if (type == XmSTRING_COMPONENT_SEPARATOR)
            runs.emplace_back("", "\n");
    }
    XmStringFreeContext(context);
    return runs;
}

// The type and Xft font (null for another type) of the first rendition of
// w's render table, the one a text field draws from.
std::pair<XmFontType, XftFont*> FirstFont(Widget w)
{
    XmRenderTable table = nullptr;
    XtVaGetValues(w, XmNrenderTable, &table, nullptr);
    XmStringTag* tags = nullptr;
    int count = table ? XmRenderTableGetTags(table, &tags) : 0;
    XmFontType type = XmFONT_IS_FONT;
    XftFont* font = nullptr;
    if (count > 0) {
        XmRendition rendition = XmRenderTableGetRendition(table, tags[0]);
        Arg args[2];
        XtSetArg(args[0], XmNfontType, &type);
        XtSetArg(args[1], XmNxftFont, &font);
        XmRenditionRetrieve(rendition, args, 2);
        if (type != XmFONT_IS_XFT)
            font = nullptr;
        XmRenditionFree(rendition);
    }
    for (int i = 0; i < count; i++)
        XtFree(tags[i]);
    XtFree(reinterpret_cast<char*>(tags));
    return {type, font};
}

XftFont* FirstXftFont(Widget w)
{
    return FirstFont(w).second;
}

// The core font "fixed", as the font preferences give one.
void GiveFixedFont(Widget w)
{
    XmFontListEntry entry = XmFontListEntryLoad(XtDisplay(w), XtText("fixed"), XmFONT_IS_FONT,
                                                XtText(XmFONTLIST_DEFAULT_TAG));
    XmFontList fixed = XmFontListAppendEntry(nullptr, entry);
    XmFontListEntryFree(&entry);
    XtVaSetValues(w, XmNfontList, fixed, nullptr);
    XmFontListFree(fixed);
}

int Advance(Display* display, XftFont* font, const char* utf8)
{
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(utf8),
                       static_cast<int>(std::strlen(utf8)), &extents);
    return extents.xOff;
}

std::string TextOf(Widget w)
{
    char* text = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
    std::string result = text ? text : "";
    XtFree(text);
    return result;
}

// Runs events until done says so, or a generous ceiling passes.
template <typename DoneT>
void WaitFor(DoneT done)
{
    bool late = false;
    XtIntervalId ceiling = XtAppAddTimeOut(
        vekApp->context, 30000, [](XtPointer flag, XtIntervalId*) { *static_cast<bool*>(flag) = true; },
        &late);
    XSync(vekApp->display, False);
    while (!done() && !late)
        XtAppProcessEvent(vekApp->context, XtIMAll);
    if (!late)
        XtRemoveTimeOut(ceiling);
}

}  // namespace

TEST(UnicodeLabels, MessageTextGoesToTheRenditionThatHoldsIt)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    StartApp();
    UseUnicodeLabels(vekApp->display, "quorvel", "Quorvel");
    Widget shell = XtVaAppCreateShell("labels", "Labels", topLevelShellWidgetClass, vekApp->display,
                                      nullptr);
    Widget column = XmCreateRowColumn(shell, const_cast<char*>("column"), nullptr, 0);
    XtManageChild(column);
    const std::string mark = "\xef\xbf\xbd";
    struct CaseC {
        std::string text;
        RunsT runs;
    } cases[] = {
        {"Re: \xe5\x85\xb3\xe4\xba\x8e\xe4\xbc\x9a\xe8\xae\xae ok",  // 关于会议
         {{"quorvelText", "Re: "},
          {"quorvelWide", "\xe5\x85\xb3\xe4\xba\x8e\xe4\xbc\x9a\xe8\xae\xae"},
          {"quorvelText", " ok"}}},
        {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88",
         {{"quorvelWide",  // 日本語のテスト
           "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xb9\xe3\x83"
           "\x88"}}},
        // مرحبا: the text font has Arabic.
        {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
         {{"quorvelText", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"}}},
        // A private-use character, 👍 with a skin tone (the emoji font's,
        // without the tone), bytes that are no UTF-8, and a second line.
        {"Party \xee\x80\x80\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\xff!\nnext",
         {{"quorvelText", "Party " + mark},
          {"quorvelEmoji", "\xf0\x9f\x91\x8d"},
          {"quorvelText", mark + "!"},
          {"", "\n"},
          {"quorvelText", "next"}}},
    };
    for (const CaseC& c : cases) {
        Widget label = XmCreateLabel(column, const_cast<char*>("label"), nullptr, 0);
        XmString text = LabelText(label, c.text.c_str());
        EXPECT_EQ(Runs(text), c.runs) << c.text;
        XtVaSetValues(label, XmNlabelString, text, nullptr);
        XmStringFree(text);
        XtManageChild(label);
    }
    XtRealizeWidget(shell);
    Settle();
    SaveScreenshot("unicode-labels");
    XtDestroyWidget(shell);
}

// A text field draws from one rendition: its font holds Chinese as well as
// Latin, whose letters keep the text font's width, and the field holds its
// text as characters of UTF-8, through selection, copy and paste.
TEST(UnicodeLabels, TextFieldsDrawChineseAndLatinFromTheirOneFont)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    StartApp();
    UseUnicodeLabels(vekApp->display, "quorvel", "Quorvel");
    Display* display = vekApp->display;
    Widget shell = XtVaAppCreateShell("fields", "Fields", topLevelShellWidgetClass, display,
                                      nullptr);
    Widget column = XmCreateRowColumn(shell, const_cast<char*>("column"), nullptr, 0);
    XtManageChild(column);
    Widget label = XmCreateLabel(column, const_cast<char*>("label"), nullptr, 0);
    XtManageChild(label);
    Arg args[1];
    XtSetArg(args[0], XmNcolumns, 40);
    Widget field = XmCreateTextField(column, const_cast<char*>("field"), args, 1);
    Widget other = XmCreateTextField(column, const_cast<char*>("other"), args, 1);
    XtManageChild(field);
    XtManageChild(other);
    XtRealizeWidget(shell);
    Settle();

    XftFont* font = FirstXftFont(field);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(XftCharExists(display, font, 0x4e2d));  // 中
    EXPECT_TRUE(XftCharExists(display, font, 0x3042));  // あ
    XftFont* latin = FirstXftFont(label);
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(Advance(display, font, "New mail from Ann: Hello"),
              Advance(display, latin, "New mail from Ann: Hello"));
    EXPECT_EQ(font->height, latin->height);

    // New mail from 张伟: 中文主题
    const std::string text = "New mail from \xe5\xbc\xa0\xe4\xbc\x9f: "
                             "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xbb\xe9\xa2\x98";
    XmTextFieldSetString(field, const_cast<char*>(text.c_str()));
    EXPECT_EQ(TextOf(field), text);
    EXPECT_EQ(XmTextFieldGetLastPosition(field), 22);
    XmTextFieldSetSelection(field, 14, 16, CurrentTime);
    char* selected = XmTextFieldGetSelection(field);
    EXPECT_STREQ(selected, "\xe5\xbc\xa0\xe4\xbc\x9f");
    XtFree(selected);
    Settle();
    SaveScreenshot("unicode-fields");

    // The clipboard carries the characters to the other field.
    Settle();
    ASSERT_TRUE(XmTextFieldCopy(field, XtLastTimestampProcessed(display)));
    XmTextFieldSetInsertionPosition(other, 0);
    ASSERT_TRUE(XmTextFieldPaste(other));
    WaitFor([&] { return !TextOf(other).empty(); });
    EXPECT_EQ(TextOf(other), "\xe5\xbc\xa0\xe4\xbc\x9f");

    // A key typed between the two characters goes between them.
    XmTextFieldSetInsertionPosition(other, 1);
    XSetInputFocus(display, XtWindow(shell), RevertToParent, CurrentTime);
    XmProcessTraversal(other, XmTRAVERSE_CURRENT);
    Settle();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_x), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_x), False, 0);
    WaitFor([&] { return TextOf(other).size() > 6; });
    EXPECT_EQ(TextOf(other), "\xe5\xbc\xa0x\xe4\xbc\x9f");
    XtDestroyWidget(shell);
}

namespace {

int xErrors = 0;

int CountXError(Display*, XErrorEvent*)
{
    xErrors++;
    return 0;
}

}  // namespace

// A run of text goes to the server in one request, and a request too
// long ends the connection: a line or label of 300,000 characters, however it comes,
// is drawn without an X error, and a field that is short again draws
// Chinese from its Xft font.
TEST(UnicodeLabels, LongLinesAreDrawnWithoutEndingTheConnection)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    StartApp();
    UseUnicodeLabels(vekApp->display, "quorvel", "Quorvel");
    Display* display = vekApp->display;
    std::string line;
    for (int i = 0; i < 300000; i++)
        line += static_cast<char>('a' + i % 26);
    std::string lines;
    for (int i = 0; i < 4000; i++)
        lines += line.substr(0, 79) + "\n";
    const std::string nearly(15999, 'n');
    const std::string half = line.substr(0, 9000);
    const std::string chinese = "\xe4\xb8\xad\xe6\x96\x87";  // 中文

    struct CaseC {
        const char* way;
        bool text;  // XmText, else XmTextField
        std::string value;
        std::function<void(Widget)> give;  // null: the value is given at creation
        bool staysXft;
    } cases[] = {
        {"field, set", false, line, [&](Widget w) { XmTextFieldSetString(w, XtText(line.c_str())); },
         false},
        {"field, set values", false, line,
         [&](Widget w) { XtVaSetValues(w, XmNvalue, line.c_str(), nullptr); }, false},
        {"field, at creation", false, line, nullptr, false},
        {"field, typed past the limit", false, nearly + "xy" + line.substr(0, 20),
         [&](Widget w) {
             XmTextFieldSetString(w, XtText(nearly.c_str()));
             XmTextFieldInsert(w, XmTextFieldGetLastPosition(w), XtText("xy"));
             XmTextFieldInsert(w, XmTextFieldGetLastPosition(w), XtText(line.substr(0, 20).c_str()));
         },
         false},
        {"text, one line", true, line, [&](Widget w) { XmTextSetString(w, XtText(line.c_str())); },
         false},
        {"text, two lines joined", true, half + half,
         [&](Widget w) {
             XmTextSetString(w, XtText((half + "\n" + half).c_str()));
             XmTextReplace(w, 9000, 9001, XtText(""));
         },
         false},
        {"text, many short lines", true, lines,
         [&](Widget w) { XmTextSetString(w, XtText(lines.c_str())); }, true},
    };
    XErrorHandler before = XSetErrorHandler(CountXError);
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.way);
        xErrors = 0;
        Widget shell = XtVaAppCreateShell("long", "Long", topLevelShellWidgetClass, display,
                                          nullptr);
        Arg args[4];
        Cardinal count = 0;
        XtSetArg(args[count], XmNcolumns, 40), count++;
        if (c.text)
            XtSetArg(args[count], XmNeditMode, XmMULTI_LINE_EDIT), count++;
        if (!c.give)
            XtSetArg(args[count], XmNvalue, c.value.c_str()), count++;
        Widget w = c.text ? XmCreateText(shell, XtText("text"), args, count)
                          : XmCreateTextField(shell, XtText("field"), args, count);
        XtManageChild(w);
        XtRealizeWidget(shell);
        Settle();
        if (c.give)
            c.give(w);
        Settle();
        XSync(display, False);
        EXPECT_EQ(xErrors, 0);
        EXPECT_EQ(TextOf(w), c.value);
        EXPECT_EQ(FirstXftFont(w) != nullptr, c.staysXft);
        if (&c == cases)
            SaveScreenshot("long-line-field");

        if (c.text)
            XmTextSetString(w, XtText(chinese.c_str()));
        else
            XmTextFieldSetString(w, XtText(chinese.c_str()));
        Settle();
        XftFont* font = FirstXftFont(w);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(XftCharExists(display, font, 0x4e2d));
        if (&c == cases)
            SaveScreenshot("long-line-field-short-again");
        XtDestroyWidget(shell);
    }

    // Fonts given later (the font preferences do) are the ones a field
    // keeps: a core font needs no guard, and an Xft font is the one it
    // goes back to after a long line.
    {
        Widget shell = XtVaAppCreateShell("long", "Long", topLevelShellWidgetClass, display,
                                          nullptr);
        Widget field = XmCreateTextField(shell, XtText("field"), nullptr, 0);
        XtManageChild(field);
        XtRealizeWidget(shell);
        Settle();
        GiveFixedFont(field);
        auto longThenShort = [&] {
            XmTextFieldSetString(field, XtText(line.c_str()));
            Settle();
            XmTextFieldSetString(field, XtText(chinese.c_str()));
            Settle();
        };
        longThenShort();
        EXPECT_EQ(FirstFont(field).first, XmFONT_IS_FONT);

        Arg xft[3];
        XtSetArg(xft[0], XmNfontType, XmFONT_IS_XFT);
        XtSetArg(xft[1], XmNfontName, "DejaVu Sans Mono");
        XtSetArg(xft[2], XmNfontSize, 11);
        XmRendition rendition = XmRenditionCreate(field, XtText("mine"), xft, 3);
        XmRenderTable mine = XmRenderTableAddRenditions(nullptr, &rendition, 1, XmMERGE_REPLACE);
        XmRenditionFree(rendition);
        XtVaSetValues(field, XmNrenderTable, mine, nullptr);
        XmRenderTableFree(mine);
        xErrors = 0;
        longThenShort();
        XSync(display, False);
        EXPECT_EQ(xErrors, 0);
        XftFont* font = FirstXftFont(field);
        ASSERT_NE(font, nullptr);
        FcChar8* family = nullptr;
        FcPatternGetString(font->pattern, FC_FAMILY, 0, &family);
        EXPECT_STREQ(reinterpret_cast<char*>(family), "DejaVu Sans Mono");
        XtDestroyWidget(shell);
    }

    // A label's long text comes in runs.
    Widget shell = XtVaAppCreateShell("long", "Long", topLevelShellWidgetClass, display, nullptr);
    Widget label = XmCreateLabel(shell, XtText("label"), nullptr, 0);
    XtManageChild(label);
    XmString text = LabelText(label, (line + chinese + line).c_str());
    RunsT runs = Runs(text);
    std::string joined;
    size_t longest = 0;
    for (const auto& run : runs) {
        joined += run.second;
        longest = std::max(longest, run.second.size());
    }
    EXPECT_EQ(joined, line + chinese + line);
    EXPECT_LE(longest, 16000u);
    xErrors = 0;
    XtVaSetValues(label, XmNlabelString, text, nullptr);
    XmStringFree(text);
    XtRealizeWidget(shell);
    Settle();
    XSync(display, False);
    EXPECT_EQ(xErrors, 0);

    // With a core font the label's text is cut too, never inside a
    // character: Chinese alone, or Latin with a few Chinese between.
    GiveFixedFont(label);
    std::string wide;
    for (int i = 0; i < 100000; i++)
        wide += chinese;
    for (const std::string& value : {line, wide + "\n" + line.substr(0, 15990) + wide}) {
        XmString segmented = LabelText(label, value.c_str());
        std::string back;
        for (const auto& run : Runs(segmented)) {
            back += run.second;
            EXPECT_LE(run.second.size(), 16000u);
            EXPECT_NE(static_cast<unsigned char>(run.second[0]) & 0xc0, 0x80u);
        }
        EXPECT_TRUE(back == value);
        xErrors = 0;
        XtVaSetValues(label, XmNlabelString, segmented, nullptr);
        XmStringFree(segmented);
        Settle();
        XSync(display, False);
        EXPECT_EQ(xErrors, 0);
    }
    XtDestroyWidget(shell);
    XSetErrorHandler(before);
}

// Typing in a long text reads the lines a keystroke touches, not the
// value: the fonts still follow the longest line, as a count over the
// whole value says they should.
TEST(UnicodeLabels, AKeystrokeInALongTextReadsOnlyTheLinesItTouches)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    StartApp();
    UseUnicodeLabels(vekApp->display, "quorvel", "Quorvel");
    std::string lines;
    for (int i = 0; i < 20000; i++)
        lines += std::string(78, static_cast<char>('a' + i % 26)) + "\n";
    const long longStart = static_cast<long>(lines.size() / 2);
    const std::string longLine(17000, 'x');
    const std::string value = lines.substr(0, longStart) + longLine + "\n" +
                              lines.substr(longStart);
    Widget shell = XtVaAppCreateShell("long", "Long", topLevelShellWidgetClass, vekApp->display,
                                      nullptr);
    Widget text = XmCreateText(shell, XtText("text"), nullptr, 0);
    XtVaSetValues(text, XmNeditMode, XmMULTI_LINE_EDIT, XmNcolumns, 40, nullptr);
    XtManageChild(text);
    XtRealizeWidget(shell);
    XmTextSetString(text, XtText(value.c_str()));
    Settle();
    auto longestLine = [](const std::string& all) {
        size_t longest = 0;
        for (size_t start = 0; start <= all.size();) {
            const size_t end = std::min(all.find('\n', start), all.size());
            longest = std::max(longest, end - start);
            start = end + 1;
        }
        return longest;
    };

    const struct {
        const char* change;
        long from, to;  // the range replaced
        const char* by;
    } keys[] = {
        {"a letter near the start", 5, 5, "q"},
        {"a letter near the end", static_cast<long>(value.size()) - 3,
         static_cast<long>(value.size()) - 3, "q"},
        {"a newline taken out", 79 * 10 + 78, 79 * 10 + 79, ""},
        {"a newline put in", 79 * 10 + 40, 79 * 10 + 40, "\n"},
        {"a letter into the long line", longStart + 10, longStart + 10, "q"},
        {"a letter out of the long line", longStart + 10, longStart + 11, ""},
        {"the long line cut in two", longStart + 9000, longStart + 9000, "\n"},
        {"the halves joined again", longStart + 9000, longStart + 9001, ""},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.change);
        const unsigned long long before = TextBytesRead();
        XmTextReplace(text, key.from, key.to, XtText(key.by));
        const unsigned long long read = TextBytesRead() - before;
        // The lines the change touches, read before and after it in pieces
        // of 128 characters: a short line's few, or the long line once more.
        const bool amongShortLines = key.from < longStart || key.from > longStart + 17000;
        EXPECT_LE(read, amongShortLines ? 4u * 256 : 2u * (17001 + 2 * 128));
        Settle();
        EXPECT_EQ(FirstXftFont(text) == nullptr, longestLine(TextOf(text)) > 16000);
    }
    EXPECT_EQ(FirstXftFont(text), nullptr);

    // The long line gone, the text's own font comes back.
    const std::string now = TextOf(text);
    const long at = static_cast<long>(now.find(longLine.substr(0, 100)));
    const unsigned long long before = TextBytesRead();
    XmTextReplace(text, at, at + 17001, XtText(""));
    EXPECT_LE(TextBytesRead() - before, 2u * 17001 + 4 * 256);
    Settle();
    EXPECT_NE(FirstXftFont(text), nullptr);
    XtDestroyWidget(shell);
}

// A report names folders, files and subjects: its Chinese comes from the
// font that holds it, and a long one reaches the screen in short runs.
TEST(UnicodeLabels, ReportsShowMessageTextInRuns)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    StartApp();
    UseUnicodeLabels(vekApp->display, "quorvel", "Quorvel");
    struct SeenC {
        RunsT runs;
        int errors = 0;
    };
    static std::vector<SeenC> seen;
    seen.clear();
    QueryResponderFn before = SetQueryResponder(
        [](Widget dialog, void*) {
            XmString text = nullptr;
            XtVaGetValues(dialog, XmNmessageString, &text, nullptr);
            xErrors = 0;
            Settle();
            SaveScreenshot(("report-" + std::to_string(seen.size())).c_str());
            seen.push_back({Runs(text), xErrors});
            XmStringFree(text);
            return static_cast<int>(QUERY_OK);
        },
        nullptr);
    XErrorHandler handler = XSetErrorHandler(CountXError);
    // Can't open folder 日本語
    const std::string folder = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";
    vekApp->PopupMessage(("Can't open folder " + folder).c_str(), XmDIALOG_ERROR);
    const std::string subject(300000, 's');
    vekApp->PopupMessage(("No such message: " + subject).c_str(), XmDIALOG_ERROR);
    XSetErrorHandler(handler);
    SetQueryResponder(before, nullptr);

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].runs, (RunsT{{"quorvelText", "Can't open folder "}, {"quorvelWide", folder}}));
    EXPECT_EQ(seen[0].errors, 0);
    std::string joined;
    for (const auto& run : seen[1].runs) {
        joined += run.second;
        EXPECT_LE(run.second.size(), 16000u);
    }
    EXPECT_EQ(joined, "No such message: " + subject);
    EXPECT_EQ(seen[1].errors, 0);
}
