// The font dialog on a real display over a window of every widget kind:
// the fonts reach the widgets of their kind, successive Applies with the
// dialog's font objects reloaded and then destroyed leave no widget with a
// freed font, an unloadable font changes nothing, every row shows the font
// in use (core or Xft) without storing it, the chooser opens on the row's
// font, and the text row's chooser offers fixed-width fonts only.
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
#include "toolkit/FontRecordC.h"

#include <X11/Shell.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Patterns with wildcards, as a user might type them. The two medium ones differ only in pixel
// size, 10 and 20, so that one Apply after the other must bring a different font.
const char* const small = "-misc-fixed-medium-r-normal--10-*-*-*-*-*-iso8859-1";
const char* const large = "-misc-fixed-medium-r-normal--20-*-*-*-*-*-iso8859-1";
const char* const bold = "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1";

int xErrors = 0;

// Stands in for Xlib's default error handler, which would end the process at the first error.
// Counting lets the test go on and report the number; Xlib ignores the value returned.
int CountError(Display*, XErrorEvent*)
{
    xErrors++;
    return 0;
}

std::vector<std::string> messages;

// Answers a message box in the user's place: the text is kept for the test to compare, and
// QUERY_OK is returned as if the button had been pressed.
int RecordMessage(Widget dialog, void*)
{
    messages.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// The font id of the first entry of a widget's font list.
Font FirstFont(Widget w)
{
    // The list fetched here belongs to the widget and must not be freed. A widget without a list,
    // or one whose list can't be walked, gives 0, which is no valid font id.
    XmFontList list = nullptr;
    XtVaGetValues(w, XmNfontList, &list, nullptr);
    XmFontContext context;
    if (!list || !XmFontListInitFontContext(&context, list))
        return 0;
    XmStringCharSet tag = nullptr;
    XFontStruct* font = nullptr;
    XmFontListGetNextFont(context, &tag, &font);
    // The tag is a copy that the caller has to free; the font structure still belongs to the list,
    // so only its id is taken from it.
    XtFree(tag);
    XmFontListFreeFontContext(context);
    return font ? font->fid : 0;
}

// A window with one widget of each kind stands beside the dialog, so that a test can ask the
// widgets themselves which font they got. The members form a chain: the font server is installed
// before the record and the dialog are made, and is taken out only after both are gone.
class FontPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, Resources());
        server = std::make_unique<XRichFontServerC>(vekApp->display);
        // The server that was installed before is kept, because the setting is global and TearDown
        // must put it back.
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
        // The widgets need windows before they can be drawn, and Redraw clears the shell's window.
        XtRealizeWidget(vekApp->AppShell());
        Settle();
        record = std::make_unique<FontPrefC>();
        win = std::make_unique<FontPrefWinC>(vekApp->AppShell(), *record);
        // The list is a global that outlives each test, so it is emptied before the responder can
        // add to it.
        messages.clear();
        SetQueryResponder(RecordMessage, nullptr);
        win->Show();
    }
    void TearDown() override
    {
        // The responder goes first, then the dialog before the record it refers to. The font
        // server stops being the installed one before it is deleted, so the global never points at
        // a dead object.
        SetQueryResponder(nullptr, nullptr);
        win.reset();
        record.reset();
        SetRichFontServer(previousServer);
        server.reset();
        PrefFileTest::TearDown();
    }

    // Called from SetUp, after the object is fully built, so the override in a derived fixture is
    // reached. A call from the constructor would still get this version.
    virtual std::vector<std::string> Resources() const { return AppDefaultLines(); }

    void Type(FontPrefWinC::Row row, const char* text)
    {
        XmTextFieldSetString(win->Field(row), XtText(text));
    }
    // Every widget drawn again, then every request answered.
    void Redraw()
    {
        // Width and height 0 stand for the rest of the window, and the final True asks for expose
        // events, which the Settle that follows handles.
        XClearArea(vekApp->display, XtWindow(vekApp->AppShell()), 0, 0, 0, 0, True);
        Settle();
        // X errors come back later than the request that caused them. The sync waits until the
        // server has dealt with everything sent, so a drawing with a freed font is counted before
        // Redraw returns.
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
    // Installed just for this test and put back at its end; the count starts from 0 because it is
    // a global.
    XErrorHandler previous = XSetErrorHandler(CountError);
    xErrors = 0;
    Font before = FirstFont(label);
    Settle();
    SaveScreenshot("fontWin");
    // Two rounds are the least that can show the problem: the second Apply reloads the dialog's
    // font objects while the widgets still use what the first one gave them.
    for (const char* name : {small, large}) {
        SCOPED_TRACE(name);
        Type(FontPrefWinC::ButtonRow, name);
        Type(FontPrefWinC::LabelRow, name);
        Type(FontPrefWinC::TextRow, name);
        Type(FontPrefWinC::ListRow, name);
        ASSERT_TRUE(win->Apply());
        EXPECT_TRUE(messages.empty());
        // The record keeps the pattern as typed, not the full name the server resolved it to.
        EXPECT_EQ(Str(record->labelFont), name);
        Redraw();
        // Compared with the round before, since "before" is moved on at the end of each round:
        // small must differ from the starting font, and large from small.
        EXPECT_NE(FirstFont(label), before);
        // Each loading of a font gets an id of its own, so equal ids mean that these widgets share
        // one loaded font, not merely fonts that look alike.
        EXPECT_EQ(FirstFont(label), FirstFont(toggle)) << "toggles are labels";
        EXPECT_EQ(FirstFont(label), FirstFont(button));
        EXPECT_EQ(FirstFont(label), FirstFont(field));
        EXPECT_NE(FirstFont(list), 0u);
        before = FirstFont(label);
    }
    SaveScreenshot("fontWin-applied");
    // Destroyed in the middle of the test on purpose; the reset in TearDown then finds an empty
    // pointer and does nothing.
    win.reset();  // the dialog's own fonts go
    Redraw();
    // New text makes the field measure and draw with its font again, so a font freed along with
    // the dialog would show up as an X error in the sync that follows.
    XmTextFieldSetString(field, XtText("drawn after the dialog is gone"));
    Redraw();
    EXPECT_EQ(xErrors, 0);
    XSetErrorHandler(previous);
}

std::string Shown(Widget field)
{
    // Motif hands out a copy of the text, which is freed here once the string has its own.
    char* text = XmTextFieldGetString(field);
    std::string shown = text;
    XtFree(text);
    return shown;
}

// A full XLFD name: fourteen fields, no wildcard.
void ExpectFullName(const std::string& name)
{
    // Searching backwards from position 0 can only match at the very start, so this says that the
    // name begins with a dash.
    EXPECT_EQ(name.rfind('-', 0), 0u) << name;
    // Each of the fourteen fields is led by a dash, so a full name has exactly fourteen of them,
    // empty fields included.
    EXPECT_EQ(std::count(name.begin(), name.end(), '-'), 14) << name;
    EXPECT_EQ(name.find_first_of("*?"), std::string::npos) << name;
    // The right form is not enough: the server has to know the name too, and Xlib returns null
    // when it doesn't.
    XFontStruct* font = XLoadQueryFont(vekApp->display, name.c_str());
    EXPECT_NE(font, nullptr) << name;
    if (font)
        XFreeFont(vekApp->display, font);
}

// Rows without a font of their own show the font in use, and rows with a
// pattern the font it loads; Apply stores neither until the name is changed.
TEST_F(FontPrefWinTest, EveryRowShowsTheFontInUse)
{
    using Row = FontPrefWinC::Row;
    ASSERT_EQ(Str(record->richFont), "") << "the rich text keeps its own font";
    for (Row row : {Row::ButtonRow, Row::LabelRow, Row::TextRow, Row::RichRow, Row::ListRow}) {
        SCOPED_TRACE(row);
        ExpectFullName(Shown(win->Field(row)));
    }
    // Nothing was typed, so the names on show are only information. Storing them would pin the
    // present fonts in the resource file and shut out later changes of the defaults.
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(Str(record->buttonFont), "");
    EXPECT_EQ(Str(record->listFont), "");
    EXPECT_EQ(Str(record->richFont), "");
    EXPECT_EQ(host.Value("labelFontList"), "(none)");
    EXPECT_EQ(host.Value("MimeRichTextC.font"), "(none)");
    // A typed name is a change and is stored. From here on the label row's last applied text is
    // the bold pattern, not the name it showed at first.
    Type(FontPrefWinC::LabelRow, bold);
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(Str(record->labelFont), bold);
    const std::string shownBold = Shown(win->Field(Row::LabelRow));
    Type(FontPrefWinC::LabelRow, Shown(win->Field(Row::ButtonRow)).c_str());
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(Str(record->labelFont), Shown(win->Field(Row::ButtonRow)))
        << "a font shown at first is a change once another was applied";

    // As the program's resource file names the rich text's font.
    const char* const labelPattern = "-misc-fixed-bold-r-normal--13-*";
    const char* const richPattern = "-misc-fixed-medium-r-normal--13*";
    // Written straight into the record, as if read from resources, so a new dialog is needed to
    // take them up as its starting values.
    record->labelFont = labelPattern;
    record->richFont = richPattern;
    win = std::make_unique<FontPrefWinC>(vekApp->AppShell(), *record);
    // Both patterns leave out fields or shorten them, yet the rows must show the full name of the
    // font they load. The "-13-" proves that it is the font of the pattern and not the default.
    for (Row row : {Row::LabelRow, Row::RichRow}) {
        const std::string resolved = Shown(win->Field(row));
        ExpectFullName(resolved);
        EXPECT_NE(resolved.find("-13-"), std::string::npos) << resolved;
    }
    // The shown names now differ from the stored patterns though nobody typed. Apply has to
    // compare with what it showed, not with the record, or it would replace each pattern by the
    // resolved name.
    ASSERT_TRUE(win->Apply());
    EXPECT_EQ(Str(record->labelFont), labelPattern);
    EXPECT_EQ(Str(record->richFont), richPattern);
    EXPECT_EQ(host.Value("labelFontList"), labelPattern);
    EXPECT_EQ(host.Value("MimeRichTextC.font"), richPattern);
}

// The chooser opens on the font its row shows, in the lists and the name.
TEST_F(FontPrefWinTest, TheChooserPreselectsTheRowsFont)
{
    using Row = FontPrefWinC::Row;
    for (Row row : {Row::ButtonRow, Row::TextRow, Row::RichRow, Row::ListRow}) {
        SCOPED_TRACE(row);
        const std::string name = Shown(win->Field(row));
        XtCallCallbacks(win->ChooseButton(row), XmNactivateCallback, nullptr);
        FontChooserC* chooser = win->Chooser();
        ASSERT_NE(chooser, nullptr);
        Settle();
        // Compared without regard to case, because the server may spell a name differently from
        // the row.
        EXPECT_EQ(strcasecmp(Shown(chooser->NameField()).c_str(), name.c_str()), 0)
            << Shown(chooser->NameField()) << " for " << name;
        // Splits the row's name into family, style and pixel size, the three parts that the
        // chooser's lists are compared with one by one.
        FontRecordC font(name.c_str());
        const std::pair<Widget, StringC*> columns[] = {{chooser->FamilyList(), &font.family},
                                                       {chooser->StyleList(), &font.style},
                                                       {chooser->SizeList(), &font.pixelSize}};
        for (const auto& [list, text] : columns) {
            int* positions = nullptr;
            int count = 0;
            // False means that nothing is selected. On True the array of positions is allocated
            // for the caller, which is why it is freed at the end of each round.
            ASSERT_TRUE(XmListGetSelectedPos(list, &positions, &count)) << Str(*text);
            ASSERT_EQ(count, 1);
            XmStringTable items = nullptr;
            int top = 0, visible = 0;
            XtVaGetValues(list, XmNitems, &items, XmNtopItemPosition, &top, XmNvisibleItemCount,
                          &visible, nullptr);
            char* selected = nullptr;
            // List positions count from 1 and the items array from 0, so position 3 is items[2].
            // The items belong to the list; only the extracted text is freed.
            XmStringGetLtoR(items[positions[0] - 1], XtText(XmFONTLIST_DEFAULT_TAG), &selected);
            EXPECT_EQ(strcasecmp(selected, text->data), 0)
                << selected << " for " << name << ": the server names it in capitals";
            // The top position is the first line in view: with top 4 and 8 visible lines,
            // positions 4 to 11 can be seen and 12 can't.
            EXPECT_GE(positions[0], top) << "scrolled into view";
            EXPECT_LT(positions[0], top + visible);
            XtFree(selected);
            XtFree(reinterpret_cast<char*>(positions));
        }
        if (row == Row::ListRow)
            SaveScreenshot("fontChooser-preselected");
        // Closed before the next row's button is pressed, so each row has to open the chooser anew
        // and set the selection again.
        chooser->Hide();
    }
}

TEST_F(FontPrefWinTest, AnUnloadableFontChangesNothing)
{
    // The ids in use before anything is typed, to compare with after the refused Apply and after
    // the blank field.
    Font labelFont = FirstFont(label);
    Font buttonFont = FirstFont(button);
    // A good font in the first row and a bad one in the next: if Apply stored row by row, the
    // button font would already have changed when the label font failed.
    Type(FontPrefWinC::ButtonRow, bold);
    Type(FontPrefWinC::LabelRow, "-nobody-nosuchfont-medium-r-normal--13-*-*-*-*-*-iso8859-1");
    EXPECT_FALSE(win->Apply());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "Can't load font: -nobody-nosuchfont-medium-r-normal--13-*-*-*-*-*-iso8859-1");
    EXPECT_EQ(Str(record->buttonFont), "") << "not even the good one";
    EXPECT_EQ(FirstFont(button), buttonFont);
    EXPECT_EQ(FirstFont(label), labelFont);

    // The button row still holds the bold name from the refused try, so this second Apply stores
    // it without any typing, while the blank label row is passed over.
    Type(FontPrefWinC::LabelRow, "   ");
    EXPECT_TRUE(win->Apply()) << "an empty field is no change";
    EXPECT_EQ(Str(record->buttonFont), bold);
    EXPECT_EQ(Str(record->labelFont), "");
    EXPECT_EQ(FirstFont(label), labelFont);
    EXPECT_EQ(host.Value("labelFontList"), "(none)");
    // The button font is stored under the widget class, while the label font has a resource name
    // of its own.
    EXPECT_EQ(host.Value("XmPushButton.fontList"), bold);
}

TEST_F(FontPrefWinTest, TheListFontReachesTheItemViewsWithItsVariants)
{
    Type(FontPrefWinC::ListRow, bold);
    ASSERT_TRUE(win->Apply());
    // The chosen list font is bold, yet the first entry must be medium: the item views get a
    // family of variants built from the font, with the plain one in front.
    const std::string plain = "-misc-fixed-medium-r-normal--13-";
    const std::string stored = host.Value("viewDA.fontList");
    EXPECT_EQ(stored.find(plain), 0u) << stored;
    // The commas belong to the search: "=bold," can't be satisfied by "=bold-italic", so each
    // variant needs an entry of its own.
    for (const char* tag : {"=plain,", "=bold,", "=italic,"})
        EXPECT_NE(stored.find(tag), std::string::npos) << tag << " in " << stored;
    // The last entry has no comma after it; its tag "=bold-italic" is 12 characters long, hence
    // the cut at size minus 12.
    EXPECT_EQ(stored.substr(stored.size() - 12), "=bold-italic");
    EXPECT_NE(stored.find("-misc-fixed-bold-r-normal--13-"), std::string::npos);

    // From here on the values come from the file, not from what Apply left in memory.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    EXPECT_EQ(host.Value("viewDA.fontList"), stored) << "the resource file holds it too";
}

TEST_F(FontPrefWinTest, TheTextRowOffersFixedWidthFontsOnly)
{
    PrefDialogsC dialogs;
    // Opens a second font dialog over the same record, apart from the fixture's own, and the one
    // that the dialog layer keeps is the one tested.
    record->Edit(vekApp->AppShell());
    auto* shown = static_cast<FontPrefWinC*>(dialogs.Dialog(PrefDialog::Font));
    ASSERT_NE(shown, nullptr);
    XtCallCallbacks(shown->ChooseButton(FontPrefWinC::TextRow), XmNactivateCallback, nullptr);
    FontChooserC* chooser = shown->Chooser();
    ASSERT_NE(chooser, nullptr);
    // Off is not enough. The toggle is insensitive as well, so the user can't bring the
    // proportional fonts back for the text row.
    EXPECT_FALSE(XmToggleButtonGetState(chooser->ShowPropTB()));
    EXPECT_FALSE(XtIsSensitive(chooser->ShowPropTB()));
    EXPECT_TRUE(XmToggleButtonGetState(chooser->ShowFixedTB()));
    // The same chooser object is checked again after another row's button, so the limits set for
    // the text row must be lifted when the rich text row takes it over.
    XtCallCallbacks(shown->ChooseButton(FontPrefWinC::RichRow), XmNactivateCallback, nullptr);
    EXPECT_TRUE(XmToggleButtonGetState(chooser->ShowPropTB()));
    EXPECT_TRUE(XtIsSensitive(chooser->ShowPropTB()));
}

// Under the Xft rendition the program gives every widget in a UTF-8
// locale, the rows show that font by the name fontconfig knows it by; it
// is no X font name, so the chooser selects nothing, and Apply writes
// nothing for it.
class FontPrefWinXftTest : public FontPrefWinTest {
protected:
    std::vector<std::string> Resources() const override
    {
        // The first added line gives every widget the render table, and the other three describe
        // its rendition: an Xft font, its family and its size.
        std::vector<std::string> lines = AppDefaultLines();
        for (const char* line : {"*renderTable: quorvelText", "*quorvelText.fontType: FONT_IS_XFT",
                                 "*quorvelText.fontName: DejaVu Sans Mono",
                                 "*quorvelText.fontSize: 9"})
            lines.push_back(line);
        return lines;
    }
};

TEST_F(FontPrefWinXftTest, RowsShowTheXftFontAndApplyWritesNothing)
{
    using Row = FontPrefWinC::Row;
    // The shown name is the family, a dash and the size, so 9 from the resource becomes "-9". The
    // rich text row is left out because it still shows a core X font, checked next by its full
    // name.
    for (Row row : {Row::ButtonRow, Row::LabelRow, Row::TextRow, Row::ListRow})
        EXPECT_EQ(Shown(win->Field(row)), "DejaVu Sans Mono-9") << "row " << row;
    ExpectFullName(Shown(win->Field(Row::RichRow)));
    Settle();
    SaveScreenshot("fontWin-xft");
    XtCallCallbacks(win->ChooseButton(Row::LabelRow), XmNactivateCallback, nullptr);
    FontChooserC* chooser = win->Chooser();
    ASSERT_NE(chooser, nullptr);
    // The name is carried into the chooser as it stands, even though no list entry can match it.
    EXPECT_EQ(Shown(chooser->NameField()), "DejaVu Sans Mono-9");
    int* positions = nullptr;
    int count = 0;
    // With nothing selected the call returns False and hands out no array, so there is nothing to
    // free.
    EXPECT_FALSE(XmListGetSelectedPos(chooser->FamilyList(), &positions, &count));
    chooser->Hide();
    ASSERT_TRUE(win->Apply());
    EXPECT_TRUE(messages.empty());
    // All four rows showed a font, so "(none)" for each proves that the display name was never
    // taken for a user's choice.
    for (const char* resource : {"buttonFontList", "labelFontList", "textFontList", "listFontList"})
        EXPECT_EQ(host.Value(resource), "(none)") << resource;
    EXPECT_EQ(Str(record->labelFont), "");
}

}  // namespace
