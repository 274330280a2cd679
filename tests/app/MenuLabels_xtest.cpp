// Menu items and frame titles that show folder names draw every character
// from a font that holds it, as the list rows do: "日本語" in a quick-folder
// item, a recent folder and the message list's frame title is no row of
// empty boxes, and the item's text reads back whole.
#include <gtest/gtest.h>

#include "app/MenuLabels.h"
#include "foundation/Utf8Text.h"
#include "shell/UnicodeLabels.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"
#include "toolkit/TBoxC.h"

#include <X11/Xft/Xft.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The characters of the label that its own rendition's font does not hold,
// each after the name of the rendition it went to.
std::string MissingGlyphs(Widget w)
{
    XmString label = nullptr;
    XmRenderTable table = nullptr;
    XtVaGetValues(w, XmNlabelString, &label, XmNrenderTable, &table, nullptr);
    std::string missing;
    XmStringContext context = nullptr;
    if (!label || !XmStringInitContext(&context, label))
        return "(no label)";
    std::string rendition = XmFONTLIST_DEFAULT_TAG;
    unsigned int length = 0;
    XtPointer value = nullptr;
    for (XmStringComponentType type;
         (type = XmStringGetNextTriple(context, &length, &value)) != XmSTRING_COMPONENT_END;
         XtFree(static_cast<char*>(value)), value = nullptr) {
        if (type == XmSTRING_COMPONENT_RENDITION_BEGIN || type == XmSTRING_COMPONENT_TAG)
            rendition = static_cast<char*>(value);
        if (type != XmSTRING_COMPONENT_TEXT && type != XmSTRING_COMPONENT_LOCALE_TEXT)
            continue;
        XmRendition found = XmRenderTableGetRendition(table, const_cast<char*>(rendition.c_str()));
        if (!found) {
            // The default tag draws with the table's first rendition.
            XmStringTag* tags = nullptr;
            int count = XmRenderTableGetTags(table, &tags);
            if (count > 0)
                found = XmRenderTableGetRendition(table, tags[0]);
            for (int i = 0; i < count; i++)
                XtFree(tags[i]);
            XtFree(reinterpret_cast<char*>(tags));
        }
        XftFont* font = nullptr;
        if (found) {
            Arg args[1];
            XtSetArg(args[0], XmNxftFont, &font);
            XmRenditionRetrieve(found, args, 1);
            XmRenditionFree(found);
        }
        CharSpanC text(static_cast<char*>(value), length);
        for (unsigned at = 0; at < text.length;) {
            Utf8CharC c = DecodeUtf8(text, at);
            if (c.code > ' ' && (!font || !XftCharExists(XtDisplay(w), font, c.code)))
                missing += rendition + ":" + std::string(text.data + at, c.length) + " ";
            at += c.length;
        }
    }
    XmStringFreeContext(context);
    XmStringFree(label);
    return missing;
}

}  // namespace

TEST(MenuLabels, FolderNamesDrawFromFontsThatHoldThem)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    StartApp();
    UseUnicodeLabels(vekApp->display, "quorvel", "Quorvel");
    Widget shell = XtVaAppCreateShell("menuLabels", "MenuLabels", topLevelShellWidgetClass,
                                      vekApp->display, nullptr);
    Widget column = XmCreateRowColumn(shell, const_cast<char*>("column"), nullptr, 0);
    XtManageChild(column);
    const std::string name = "+\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // +日本語
    Widget item = XmCreatePushButton(column, const_cast<char*>("recentPB"), nullptr, 0);
    SetLabelText(item, name.c_str());
    XtManageChild(item);
    EXPECT_EQ(MissingGlyphs(item), "");
    EXPECT_STREQ(LabelText(item).data, name.c_str());

    auto frame = std::make_unique<TBoxC>(column, "msgBox");
    frame->SetTitle(("Folder: " + name).c_str());
    frame->Manage();
    Widget title = XtNameToWidget(frame->Frame(), "taskTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(MissingGlyphs(title), "");

    XtRealizeWidget(shell);
    Settle();
    SaveScreenshot("menu-labels-cjk");
    frame.reset();
    XtDestroyWidget(shell);
}
