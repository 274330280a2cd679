// Resources read from a resource file with the caller's defaults, classes
// that apply to every setting of a kind, subresources, and colour names.
#include <gtest/gtest.h>

#include "shell/ColorNames.h"
#include "tests/support/CaseProcesses.h"
#include "shell/ResourceArgListC.h"
#include "shell/Resources.h"
#include "shell/WidgetColors.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xresource.h>
#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

// The process id in the path keeps cases in separate processes off each other's files. The
// temporary stream closes at the end of its statement, so the text is on disk before the path is
// returned; removing the file is left to the caller.
static std::string WriteFile(const std::string& name, const std::string& text)
{
    std::string path = std::string("/tmp/resources_xtest.") + std::to_string(getpid()) + name;
    std::ofstream(path) << text;
    return path;
}

// Gives a case an application whose display database holds the resources it passes to Open. The
// three fields stay null until Open has run, so a case calls it before it touches shell.
class ResourcesTest : public ::testing::Test {
protected:
    // One display per process: each case claims a process of its own.
    void Open(const std::string& resources)
    {
        ClaimProcess();
        XtToolkitInitialize();
        app = XtCreateApplicationContext();
        int argc = 1;
        char name[] = "quorvel";
        char* argv[] = {name, nullptr};
        display = XtOpenDisplay(app, nullptr, "quorvel", "Quorvel", nullptr, 0, &argc, argv);
        ASSERT_NE(display, nullptr);
        std::string file = WriteFile(".rc", resources);
        // The target is not null, so the file is merged into the display's own database in place,
        // although db is only a local pointer. True lets the file's entries replace equal ones
        // already there. This comes before the shell is created, because widgets read their
        // resources at creation.
        XrmDatabase db = XtDatabase(display);
        XrmCombineFileDatabase(file.c_str(), &db, True);
        unlink(file.c_str());
        RegisterGravityConverter(app);
        // Xt refuses to realize a shell of zero width or height, and this one has no child to give
        // it a size, hence 1 by 1.
        shell = XtVaAppCreateShell("quorvel", "Quorvel", applicationShellWidgetClass, display,
                                   XtNwidth, 1, XtNheight, 1, nullptr);
        XtRealizeWidget(shell);
    }
    XtAppContext app = nullptr;
    Display* display = nullptr;
    Widget shell = nullptr;
};

TEST_F(ResourcesTest, GettersReadTheFileOrGiveTheDefault)
{
    Open("Quorvel*confirmExit: False\n"
         "Quorvel*checkInterval: 120\n"
         "Quorvel*folderDirectory: ~/Mail\n"
         "Quorvel*scale: 1.5\n"
         "Quorvel*buttonGravity: NorthWest\n"
         "Quorvel*shadowType: shadow_etched_in\n"
         "Quorvel*orientation: vertical\n"
         "Quorvel*broken: notANumber\n"
         "Quorvel*Boolean: True\n"
         "Quorvel.mainWin.Integer: 7\n");

    // The defaults passed in this group differ from the file's values, so a getter that ignored
    // the file would fail. Here the file also says "Quorvel*Boolean: True", but an entry for the
    // instance name outranks one for the class, and False wins.
    EXPECT_FALSE(GetBooleanResource(shell, "confirmExit", True));
    EXPECT_EQ(GetIntResource(shell, "checkInterval", 60), 120);
    // The tilde comes back as written; the getter does no path expansion.
    EXPECT_STREQ(GetStringResource(shell, "folderDirectory", "x").data, "~/Mail");
    EXPECT_FLOAT_EQ(GetFloatResource(shell, "scale", 2.0f), 1.5f);
    EXPECT_EQ(GetGravityResource(shell, "buttonGravity", "South"), NorthWestGravity);
    EXPECT_EQ(GetShadowTypeResource(shell, "shadowType", XmSHADOW_OUT), XmSHADOW_ETCHED_IN);
    EXPECT_EQ(GetOrientationResource(shell, "orientation", XmHORIZONTAL), XmVERTICAL);

    // Defaults for missing and unconvertible values, in their own form.
    EXPECT_EQ(GetIntResource(shell, "broken", 5), 5);
    EXPECT_STREQ(GetStringResource(shell, "missing", "fallback").data, "fallback");
    // The gravity default is a name and goes through the same conversion as a value from the file,
    // so "South" gives SouthGravity.
    EXPECT_EQ(GetGravityResource(shell, "missingGravity", "South"), SouthGravity);
    EXPECT_EQ(GetFloatResource(shell, "missingScale", 0.25f), 0.25f);
    EXPECT_NE(GetCursorResource(shell, "missingCursor", "watch"), 0u);

    // The class "Boolean" matches every Boolean setting below the shell.
    EXPECT_TRUE(GetBooleanResource(shell, "anyBoolean", False));

    // Subresources: named after a widget, and named explicitly.
    EXPECT_EQ(GetNamedIntSubresource("VekShellC", "mainWin", "count", shell, 1), 7);
    EXPECT_EQ(GetNamedIntSubresource("VekShellC", "otherWin", "count", shell, 1), 1);
    Widget mainWin = XtVaCreateWidget("mainWin", topLevelShellWidgetClass, shell, nullptr);
    Widget readWin = XtVaCreateWidget("readWin", topLevelShellWidgetClass, shell, nullptr);
    // With a widget the path comes from the widget's own name, so mainWin finds the same 7 and
    // readWin falls back to 2.
    EXPECT_EQ(GetIntSubresource("VekShellC", mainWin, "count", 2), 7);
    EXPECT_EQ(GetIntSubresource("VekShellC", readWin, "count", 2), 2);
}

TEST_F(ResourcesTest, SubresourceClassesAndPixels)
{
    Open("Quorvel*VekShellC.useRowCol: False\n"
         "Quorvel*readWin.background: #102030\n");
    Widget readWin = XtVaCreateWidget("readWin", topLevelShellWidgetClass, shell, nullptr);
    // The file's entry names the class VekShellC, so it reaches readWin and sendWin alike. Asked
    // for under WorkingBoxC, the same setting has no match and keeps its default True.
    EXPECT_FALSE(GetBooleanSubresource("VekShellC", readWin, "useRowCol", True));
    EXPECT_FALSE(GetNamedBooleanSubresource("VekShellC", "sendWin", "useRowCol", shell, True));
    EXPECT_TRUE(GetNamedBooleanSubresource("WorkingBoxC", "sendWin", "useRowCol", shell, True));

    Pixel white = WhitePixelOfScreen(XtScreen(shell));
    Pixel background = GetPixelResource(readWin, "background", white);
    // Colour names carry 16 bits a part: the byte 0x10 of "#102030" comes back doubled as 1010.
    EXPECT_STREQ(PixelToColorName(shell, background).data, "#101020203030");
    // The default can be a pixel or a colour name; both forms lead to the same white.
    EXPECT_EQ(GetPixelResource(shell, "foreground", white), white);
    EXPECT_EQ(GetPixelResource(shell, "foreground", "white"), white);
}

TEST_F(ResourcesTest, ColorNamesFromTheColourFile)
{
    std::string rgb = WriteFile(".rgb", std::string("! a comment line\n"
                                                    "255 255 255\t\twhite\n"
                                                    "  0   0 128\t\tnavy blue\n"
                                                    "300  -5  16\t\tclamped\n") +
                                            // One entry, however long the line.
                                            "1 2 3 " + std::string(600, 'x') + "\n" +
                                            "4 5 6\tlast\n");
    Open("Quorvel.rgbFilePath: " + rgb + "\n");
    LoadColorNames(shell);
    int count = 0;
    const ColorNameT* names = GetColorNames(&count);
    // The six entries are the comment, white, navy blue, clamped, the long line and last. The
    // comment line keeps its place in the table with an empty name, which puts white at index 1.
    ASSERT_EQ(count, 6);
    EXPECT_EQ(names[0].name.length, 0u);
    // "1 2 3 " takes 6 of the 511 bytes, which leaves 505 for the name. The rest of the line is
    // dropped rather than read as another entry, so "last" follows at index 5.
    EXPECT_EQ(names[4].name.length, 505u);  // the first 511 bytes of the line
    EXPECT_STREQ(names[5].name.data, "last");
    EXPECT_STREQ(names[2].name.data, "navy blue");
    // Parts are held to 0 to 255 and then multiplied by 257 to fill 16 bits: 300 becomes 255 and
    // so 65535, -5 becomes 0, and 16 becomes 4112.
    EXPECT_EQ(names[3].red, 65535);
    EXPECT_EQ(names[3].green, 0);
    EXPECT_EQ(names[3].blue, 16 * 257);
    unlink(rgb.c_str());

    // A "#" name needs 3, 6, 9 or 12 digits, so the four of "#ffff" are refused. Other names match
    // without regard to case. "red" is refused because the loaded file does not list it.
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"#fff", true},          {"#ffffff", true}, {"#fffffffff", true},
        {"#ffffffffffff", true}, {"#ffff", false},  {"Navy Blue", true},
        {"NAVY BLUE", true},     {"red", false},    {"", false},
    };
    for (const Case& c : cases) {
        // A refused name must leave the caller's pixel as it was, which a value of 12345 makes
        // visible.
        Pixel pixel = 12345;
        EXPECT_EQ(ColorNameToPixel(shell, c.name, &pixel), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(pixel, 12345u) << c.name;
        }
    }

    Pixel navy = 0;
    ASSERT_TRUE(ColorNameToPixel(shell, "navy blue", &navy));
    // The file's 0 0 128 is found again from the pixel, so the name comes back instead of digits.
    EXPECT_STREQ(PixelToColorName(shell, navy).data, "navy blue");
    Pixel odd = 0;
    ASSERT_TRUE(ColorNameToPixel(shell, "#123456", &odd));
    StringC oddName = PixelToColorName(shell, odd);
    // No entry has this colour, so the name is a "#" and three parts of four digits, 13 characters
    // in all.
    EXPECT_EQ(oddName.length, 13u);
    EXPECT_STREQ(oddName.data, "#121234345656");
    EXPECT_STREQ(RGBToColorName(shell, 65535, 65535, 65535).data, "white");
}

TEST_F(ResourcesTest, MissingColourFileLeavesNamesToTheServer)
{
    Open("Quorvel.rgbFilePath: /nonexistent/rgb.txt\n");
    Pixel pixel = 0;
    // With no table to search, the name is resolved by the X server, where the case above refused
    // "red" because a table was loaded.
    EXPECT_TRUE(ColorNameToPixel(shell, "Navy Blue", &pixel));
    // Starting from -1 shows that the call itself sets the count to 0 along with the null result.
    int count = -1;
    EXPECT_EQ(GetColorNames(&count), nullptr);
    EXPECT_EQ(count, 0);
    // This is navy's colour, but without a table there is no way back from a colour to a name, so
    // digits are given.
    EXPECT_STREQ(RGBToColorName(shell, 0, 0, 0x8080).data, "#000000008080");
}

// Means to read the host's colour database: the one place a stock system
// gives names to colours.
TEST_F(ResourcesTest, WithoutAFileNamedTheInstalledColourFileIsRead)
{
    bool installed = false;
    for (const char* place : {"/usr/lib/X11/rgb.txt", "/etc/X11/rgb.txt", "/usr/share/X11/rgb.txt"})
        installed = installed || access(place, R_OK) == 0;
    // The check comes before Open, so a host without the file skips the case without opening a
    // display.
    if (!installed)
        GTEST_SKIP() << "no X colour database installed";
    // No rgbFilePath is set, so the lookup has to find the installed file by itself.
    Open("");
    Pixel red = 0;
    ASSERT_TRUE(ColorNameToPixel(shell, "Red", &red));
    EXPECT_STREQ(PixelToColorName(shell, red).data, "red");
    int count = 0;
    EXPECT_NE(GetColorNames(&count), nullptr);
    EXPECT_GT(count, 100);
}

TEST_F(ResourcesTest, EscapedValuesReadBackUnchanged)
{
    // "back\\slash\\n" ends in a backslash and the letter n, "end\n" in a real newline; the
    // escaping has to keep the two apart.
    const char* values[] = {"plain", "two\nlines", "back\\slash\\n", "end\n"};
    std::string text;
    for (int i = 0; i < 4; i++)
        text += "Quorvel*value" + std::to_string(i) + ":\t" + EscapeResourceValue(values[i]).data +
                "\n";
    // The escaped text goes through a real file here, so the values must survive the line reading
    // of the file loader too.
    Open(text);
    for (int i = 0; i < 4; i++) {
        std::string name = "value" + std::to_string(i);
        EXPECT_STREQ(GetStringResource(shell, name.c_str(), "").data, values[i]);
    }
}

TEST(ResourceArgListC, AddingANameAgainReplacesItsValue)
{
    ResourceArgListC args;
    args.Add(XmNwidth, 10);
    args.Add(XmNheight, 20);
    args.Add(XmNwidth, 30);
    // The second XmNwidth takes over the slot of the first: two entries remain, and the 30 stands
    // at index 0, not at the end.
    ASSERT_EQ(args.NumArgs(), 2u);
    EXPECT_STREQ(args.Args()[0].name, XmNwidth);
    EXPECT_EQ(args.Args()[0].value, 30);
    // Growth keeps the entries.
    static const char* names[40];
    // storage owns the characters that names points to, and both are static, so the pointers
    // handed to the list outlast it.
    static std::string storage[40];
    for (int i = 0; i < 40; i++) {
        storage[i] = "name" + std::to_string(i);
        names[i] = storage[i].c_str();
        args.Add(names[i], i);
    }
    // The 2 entries from before and 40 new ones make 42, so index 41 holds the last i, 39, and the
    // height of 20 is still at index 1.
    ASSERT_EQ(args.NumArgs(), 42u);
    EXPECT_EQ(args.Args()[41].value, 39);
    EXPECT_EQ(args.Args()[1].value, 20);
    args.Reset();
    EXPECT_EQ(args.NumArgs(), 0u);
}

TEST_F(ResourcesTest, InvalidColoursReturnToNormalAtTheNextChange)
{
    // Colours come back as "#" names, whatever colour file the host has.
    Open("Quorvel.rgbFilePath: /nonexistent/rgb.txt\n"
         "Quorvel*field.background: #0000ff\n"
         "Quorvel*field.foreground: #ffff00\n"
         "Quorvel*field.invalidBackground: #ff0000\n"
         "Quorvel*insensitiveForeground: #808080\n");
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell, nullptr);
    Widget field = XtVaCreateManagedWidget("field", xmTextFieldWidgetClass, form, nullptr);
    // Gives the field's present colours as "background/foreground", read back from the widget
    // rather than from the resources.
    auto colors = [&] {
        Pixel bg = 0, fg = 0;
        XtVaGetValues(field, XmNbackground, &bg, XmNforeground, &fg, nullptr);
        return std::string(PixelToColorName(shell, bg).data) + "/" +
               PixelToColorName(shell, fg).data;
    };
    const std::string normal = "#00000000ffff/#ffffffff0000";
    EXPECT_EQ(colors(), normal);

    SetInvalidColors(field, true, true);
    SetInvalidColors(field, true, true);  // armed once
    // The red is the field's invalidBackground. The resources name no invalidForeground, and the
    // foreground turns white.
    EXPECT_EQ(colors(), "#ffff00000000/#ffffffffffff");
    // Setting the text runs the armed callback, which puts the normal colours back and disarms
    // itself.
    XmTextFieldSetString(field, const_cast<char*>("changed"));
    EXPECT_EQ(colors(), normal);
    // This sets the red background directly, without arming anything. The next change of text must
    // therefore leave it red; a callback still in place would turn it blue.
    SetColorResource(field, XmNbackground, "invalidBackground", 0);
    XmTextFieldSetString(field, const_cast<char*>("again"));
    EXPECT_EQ(colors(), "#ffff00000000/#ffffffff0000");  // nothing armed any more

    SetSensitive(field, false);
    EXPECT_FALSE(XtIsSensitive(field));
    EXPECT_EQ(colors(), "#ffffffffffff/#808080808080");
    // The field was red when it was made insensitive, yet it comes back blue: the normal colours
    // are taken from the resources, not from what was showing before.
    SetSensitive(field, true);
    EXPECT_TRUE(XtIsSensitive(field));
    EXPECT_EQ(colors(), normal);
    SetOptionalColors(field, true);
    // No resource names optional colours, so these are the defaults, white and black.
    EXPECT_EQ(colors(), "#ffffffffffff/#000000000000");
}
