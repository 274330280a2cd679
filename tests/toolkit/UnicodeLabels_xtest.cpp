// Labels that show message text in a UTF-8 locale: with the program's
// renditions, Chinese and Japanese runs go to the rendition whose Xft font
// holds them, the rest stays in the text font, and each character no font
// holds is one replacement mark in the text font.
#include <gtest/gtest.h>

#include "shell/UnicodeLabels.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"

#include <X11/Xft/Xft.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <cstdlib>
#include <cstring>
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

// The Xft font of the first rendition of w's render table, the one a text
// field draws from; null when it is no Xft font.
XftFont* FirstXftFont(Widget w)
{
    XmRenderTable table = nullptr;
    XtVaGetValues(w, XmNrenderTable, &table, nullptr);
    XmStringTag* tags = nullptr;
    int count = table ? XmRenderTableGetTags(table, &tags) : 0;
    XftFont* font = nullptr;
    if (count > 0) {
        XmRendition rendition = XmRenderTableGetRendition(table, tags[0]);
        XmFontType type = XmFONT_IS_FONT;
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
    return font;
}

int Advance(Display* display, XftFont* font, const char* utf8)
{
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(utf8),
                       static_cast<int>(std::strlen(utf8)), &extents);
    return extents.xOff;
}

std::string FieldText(Widget field)
{
    char* text = XmTextFieldGetString(field);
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
        // A private-use character, 👍 with a skin tone, bytes that are no
        // UTF-8, and a second line.
        {"Party \xee\x80\x80\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\xff!\nnext",
         {{"quorvelText", "Party " + mark + mark + mark + "!"},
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
    EXPECT_EQ(FieldText(field), text);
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
    WaitFor([&] { return !FieldText(other).empty(); });
    EXPECT_EQ(FieldText(other), "\xe5\xbc\xa0\xe4\xbc\x9f");

    // A key typed between the two characters goes between them.
    XmTextFieldSetInsertionPosition(other, 1);
    XSetInputFocus(display, XtWindow(shell), RevertToParent, CurrentTime);
    XmProcessTraversal(other, XmTRAVERSE_CURRENT);
    Settle();
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_x), True, 0);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_x), False, 0);
    WaitFor([&] { return FieldText(other).size() > 6; });
    EXPECT_EQ(FieldText(other), "\xe5\xbc\xa0x\xe4\xbc\x9f");
    XtDestroyWidget(shell);
}
