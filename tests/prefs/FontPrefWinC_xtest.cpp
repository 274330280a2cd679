// The font dialog on a real display over a window of every widget kind:
// the fonts reach the widgets of their kind, successive Applies with the
// dialog's font objects reloaded and then destroyed leave no widget with a
// freed font, an unloadable font changes nothing, and the text row's
// chooser offers fixed-width fonts only.
#include <gtest/gtest.h>

#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "prefs/FontPrefC.h"
#include "prefdialogs/FontPrefWinC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "richtext/XRichFontServerC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"
#include "toolkit/FontChooserC.h"

#include <X11/Shell.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const small = "-misc-fixed-medium-r-normal--10-*-*-*-*-*-iso8859-1";
const char* const large = "-misc-fixed-medium-r-normal--20-*-*-*-*-*-iso8859-1";
const char* const bold = "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1";

int xErrors = 0;

int CountError(Display*, XErrorEvent*)
{
    xErrors++;
    return 0;
}

std::vector<std::string> messages;

int RecordMessage(Widget dialog, void*)
{
    messages.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// The font id of the first entry of a widget's font list.
Font FirstFont(Widget w)
{
    XmFontList list = nullptr;
    XtVaGetValues(w, XmNfontList, &list, nullptr);
    XmFontContext context;
    if (!list || !XmFontListInitFontContext(&context, list))
        return 0;
    XmStringCharSet tag = nullptr;
    XFontStruct* font = nullptr;
    XmFontListGetNextFont(context, &tag, &font);
    XtFree(tag);
    XmFontListFreeFontContext(context);
    return font ? font->fid : 0;
}

class FontPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        server = std::make_unique<XRichFontServerC>(vekApp->display);
        previousServer = SetRichFontServer(server.get());
        Widget rc = XtVaCreateManagedWidget("kinds", xmRowColumnWidgetClass, vekApp->AppShell(),
                                            nullptr);
        button = XmCreatePushButton(rc, XtText("aButton"), nullptr, 0);
        label = XmCreateLabel(rc, XtText("aLabel"), nullptr, 0);
        toggle = XmCreateToggleButton(rc, XtText("aToggle"), nullptr, 0);
        field = XmCreateTextField(rc, XtText("aField"), nullptr, 0);
        list = XmCreateList(rc, XtText("aList"), nullptr, 0);
        Widget kinds[] = {button, label, toggle, field, list};
        XtManageChildren(kinds, 5);
        XmListAddItem(list, XmStringCreateLocalized(XtText("an item")), 0);
        XtRealizeWidget(vekApp->AppShell());
        Settle();
        record = std::make_unique<FontPrefC>();
        win = std::make_unique<FontPrefWinC>(vekApp->AppShell(), *record);
        messages.clear();
        SetQueryResponder(RecordMessage, nullptr);
        win->Show();
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        win.reset();
        record.reset();
        SetRichFontServer(previousServer);
        server.reset();
        PrefFileTest::TearDown();
    }

    void Type(FontPrefWinC::Row row, const char* text)
    {
        XmTextFieldSetString(win->Field(row), XtText(text));
    }
    // Every widget drawn again, then every request answered.
    void Redraw()
    {
        XClearArea(vekApp->display, XtWindow(vekApp->AppShell()), 0, 0, 0, 0, True);
        Settle();
        XSync(vekApp->display, False);
        Settle();
    }

    std::unique_ptr<XRichFontServerC> server;
    RichFontServerC* previousServer = nullptr;
    Widget button, label, toggle, field, list;
    std::unique_ptr<FontPrefC> record;
    std::unique_ptr<FontPrefWinC> win;
};

TEST_F(FontPrefWinTest, SuccessiveAppliesLeaveNoWidgetWithAFreedFont)
{
    XErrorHandler previous = XSetErrorHandler(CountError);
    xErrors = 0;
    Font before = FirstFont(label);
    Settle();
    SaveScreenshot("fontWin");
    for (const char* name : {small, large}) {
        SCOPED_TRACE(name);
        Type(FontPrefWinC::ButtonRow, name);
        Type(FontPrefWinC::LabelRow, name);
        Type(FontPrefWinC::TextRow, name);
        Type(FontPrefWinC::ListRow, name);
        ASSERT_TRUE(win->Apply());
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(Str(record->labelFont), name);
        Redraw();
        EXPECT_NE(FirstFont(label), before);
        EXPECT_EQ(FirstFont(label), FirstFont(toggle)) << "toggles are labels";
        EXPECT_EQ(FirstFont(label), FirstFont(button));
        EXPECT_EQ(FirstFont(label), FirstFont(field));
        EXPECT_NE(FirstFont(list), 0u);
        before = FirstFont(label);
    }
    SaveScreenshot("fontWin-applied");
    win.reset();  // the dialog's own fonts go
    Redraw();
    XmTextFieldSetString(field, XtText("drawn after the dialog is gone"));
    Redraw();
    EXPECT_EQ(xErrors, 0);
    XSetErrorHandler(previous);
}

// Rows without a font of their own show the font in use, which Apply
// leaves unstored until the name is changed.
TEST_F(FontPrefWinTest, EveryRowShowsTheFontInUse)
{
    using Row = FontPrefWinC::Row;
    for (Row row : {Row::ButtonRow, Row::LabelRow, Row::TextRow, Row::ListRow}) {
        char* text = XmTextFieldGetString(win->Field(row));
        std::string shown = text;
        XtFree(text);
        EXPECT_EQ(shown.rfind('-', 0), 0u) << "row " << row << ": " << shown;
        XFontStruct* font = XLoadQueryFont(vekApp->display, shown.c_str());
        EXPECT_NE(font, nullptr) << shown;
        if (font)
            XFreeFont(vekApp->display, font);
    }
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(Str(record->buttonFont), "");
    EXPECT_EQ(Str(record->listFont), "");
    Type(FontPrefWinC::LabelRow, bold);
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(Str(record->labelFont), bold);
}

TEST_F(FontPrefWinTest, AnUnloadableFontChangesNothing)
{
    Font labelFont = FirstFont(label);
    Font buttonFont = FirstFont(button);
    Type(FontPrefWinC::ButtonRow, bold);
    Type(FontPrefWinC::LabelRow, "-nobody-nosuchfont-medium-r-normal--13-*-*-*-*-*-iso8859-1");
    EXPECT_FALSE(win->Apply());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "Can't load font: -nobody-nosuchfont-medium-r-normal--13-*-*-*-*-*-iso8859-1");
    EXPECT_EQ(Str(record->buttonFont), "") << "not even the good one";
    EXPECT_EQ(FirstFont(button), buttonFont);
    EXPECT_EQ(FirstFont(label), labelFont);

    Type(FontPrefWinC::LabelRow, "   ");
    EXPECT_TRUE(win->Apply()) << "an empty field is no change";
    EXPECT_EQ(Str(record->buttonFont), bold);
    EXPECT_EQ(Str(record->labelFont), "");
    EXPECT_EQ(FirstFont(label), labelFont);
    EXPECT_EQ(host.Value("labelFontList"), "(none)");
    EXPECT_EQ(host.Value("XmPushButton.fontList"), bold);
}

TEST_F(FontPrefWinTest, TheListFontReachesTheItemViewsWithItsVariants)
{
    Type(FontPrefWinC::ListRow, bold);
    ASSERT_TRUE(win->Apply());
    const std::string plain = "-misc-fixed-medium-r-normal--13-";
    const std::string stored = host.Value("viewDA.fontList");
    EXPECT_EQ(stored.find(plain), 0u) << stored;
    for (const char* tag : {"=plain,", "=bold,", "=italic,"})
        EXPECT_NE(stored.find(tag), std::string::npos) << tag << " in " << stored;
    EXPECT_EQ(stored.substr(stored.size() - 12), "=bold-italic");
    EXPECT_NE(stored.find("-misc-fixed-bold-r-normal--13-"), std::string::npos);

    host.Reset(XrmGetFileDatabase(rc.c_str()));
    EXPECT_EQ(host.Value("viewDA.fontList"), stored) << "the resource file holds it too";
}

TEST_F(FontPrefWinTest, TheTextRowOffersFixedWidthFontsOnly)
{
    PrefDialogsC dialogs;
    record->Edit(vekApp->AppShell());
    auto* shown = static_cast<FontPrefWinC*>(dialogs.Dialog(PrefDialog::Font));
    ASSERT_NE(shown, nullptr);
    XtCallCallbacks(shown->ChooseButton(FontPrefWinC::TextRow), XmNactivateCallback, nullptr);
    FontChooserC* chooser = shown->Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(XmToggleButtonGetState(chooser->ShowPropTB()));
    EXPECT_FALSE(XtIsSensitive(chooser->ShowPropTB()));
    EXPECT_TRUE(XmToggleButtonGetState(chooser->ShowFixedTB()));
    XtCallCallbacks(shown->ChooseButton(FontPrefWinC::RichRow), XmNactivateCallback, nullptr);
    EXPECT_TRUE(XmToggleButtonGetState(chooser->ShowPropTB()));
    EXPECT_TRUE(XtIsSensitive(chooser->ShowPropTB()));
}

}  // namespace
