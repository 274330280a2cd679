// Labels that show message text in a UTF-8 locale: with the program's
// renditions, Chinese and Japanese runs go to the rendition whose Xft font
// holds them, the rest stays in the text font, and each character no font
// holds is one replacement mark in the text font.
#include <gtest/gtest.h>

#include "shell/UnicodeLabels.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"

#include <Xm/Label.h>
#include <Xm/RowColumn.h>

#include <cstdlib>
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
