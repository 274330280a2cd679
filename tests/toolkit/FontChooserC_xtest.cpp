// The font chooser against the fonts of the test server: with only the
// fixed-width fonts installed, and with the proportional ones too; the
// three lists filtering each other, the sample following the choice, and
// OK refusing a blank name.
#include "tests/support/DialogTestApp.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/Screenshot.h"

#include "shell/ModalQuery.h"
#include "toolkit/FontChooserC.h"

#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Each case builds a chooser from the fonts the X server offers at that moment, picks list items
// with notification on, and compares the lists, the name field and the sample font. Messages from
// queries collect in errors, and the name passed on by OK lands in chosen. The font path belongs
// to the server and not to the test, so a case that cuts it down does so before making the
// chooser, and TearDown puts it back.
std::vector<std::string> errors;

// Returning QUERY_OK lets a refused name be checked by its message, with nobody there to press a
// button.
int AnswerAndRecord(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

std::vector<std::string> ListTexts(Widget list)
{
    XmStringTable table = nullptr;
    int count = 0;
    XtVaGetValues(list, XmNitems, &table, XmNitemCount, &count, nullptr);
    std::vector<std::string> texts;
    for (int i = 0; i < count; i++)
        texts.push_back(TextOf(table[i]));
    return texts;
}

// The position is searched afresh because every pick may refill the other lists. True runs the
// selection callback, which makes the chooser react; without it only the highlight would change.
void Pick(Widget list, const std::string& text)
{
    std::vector<std::string> texts = ListTexts(list);
    auto at = std::find(texts.begin(), texts.end(), text);
    ASSERT_NE(at, texts.end()) << text;
    XmListSelectPos(list, static_cast<int>(at - texts.begin()) + 1, True);
}

// Motif returns an allocated copy, which is freed once the std::string has its own.
std::string FieldText(Widget field)
{
    char* value = XmTextFieldGetString(field);
    std::string text = value;
    XtFree(value);
    return text;
}

// The server's font path, or that path cut down to its directory of
// character-cell fonts.
std::vector<std::string> FontPath()
{
    int count = 0;
    char** path = XGetFontPath(vekApp->display, &count);
    // The strings are copied before XFreeFontPath releases them.
    std::vector<std::string> dirs(path, path + count);
    XFreeFontPath(path);
    return dirs;
}

// Takes its own copy because Xlib wants non-const pointers. Those in words point into dirs, so
// dirs must stay unchanged until the request is made.
void SetFontPath(std::vector<std::string> dirs)
{
    std::vector<char*> words;
    for (std::string& dir : dirs)
        words.push_back(&dir[0]);
    XSetFontPath(vekApp->display, words.data(), static_cast<int>(words.size()));
    // Waits until the server has handled the new path, so that later font queries see it.
    XSync(vekApp->display, False);
}

void TakeName(void* callData, void* clientData)
{
    *static_cast<std::string*>(clientData) = static_cast<const StringC*>(callData)->data;
}

class FontChooser : public testing::Test {
protected:
    void SetUp() override
    {
        UseProgramAppDefaults();
        StartApp();
        errors.clear();
        SetQueryResponder(AnswerAndRecord, nullptr);
    }
    void TearDown() override
    {
        // The chooser goes before the font path changes under it.
        chooser.reset();
        SetQueryResponder(nullptr, nullptr);
        // The server outlives the case.
        if (!serverFontPath.empty())
            SetFontPath(serverFontPath);
    }
    void OnlyFixedFontsInstalled()
    {
        // Saved before anything is changed; a non-empty value also tells TearDown that there is a
        // path to restore.
        serverFontPath = FontPath();
        std::vector<std::string> kept;
        for (const std::string& dir : serverFontPath)
            if (dir.find("misc") != std::string::npos)
                kept.push_back(dir);
        // An empty list must not reach XSetFontPath: the server would take it as a request for its
        // default path and offer all its fonts again.
        ASSERT_FALSE(kept.empty());
        SetFontPath(kept);
    }
    void Make()
    {
        chooser = std::make_unique<FontChooserC>(vekApp->AppShell(), "fontChooser");
        chooser->AddCallback(TakeName, &chosen);
        chooser->Show();
        Settle();
    }
    // One fixed-width record is enough to make a family count as fixed, even if others of the same
    // name are proportional.
    bool IsFixedFamily(const std::string& family) const
    {
        for (const FontRecordC& font : chooser->Fonts())
            if (font.fixed && family == font.family.data)
                return true;
        return false;
    }

    std::unique_ptr<FontChooserC> chooser;
    std::string chosen;
    std::vector<std::string> serverFontPath;
};

TEST_F(FontChooser, OnlyFixedFontsGiveTheListsAndTheSampleFollows)
{
    OnlyFixedFontsInstalled();
    Make();
    std::vector<std::string> families = ListTexts(chooser->FamilyList());
    ASSERT_FALSE(families.empty());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
    EXPECT_NE(std::find(families.begin(), families.end(), "fixed (misc)"), families.end());
    std::vector<std::string> sizes = ListTexts(chooser->SizeList());
    ASSERT_GT(sizes.size(), 3u);
    // Sizes are compared as numbers, since as text "10" would come before "9". The strict
    // comparison also rules out duplicates.
    for (size_t i = 1; i < sizes.size(); i++)
        EXPECT_LT(std::atof(sizes[i - 1].c_str()), std::atof(sizes[i].c_str())) << sizes[i];
    EXPECT_EQ(FieldText(chooser->NameField()), "");
    ASSERT_NE(chooser->SampleFont(), nullptr);
    // Even with no name chosen there is a sample font. Its id is kept to show later that the
    // choice replaced it.
    Font first = chooser->SampleFont()->fid;

    Pick(chooser->FamilyList(), "fixed (misc)");
    Pick(chooser->StyleList(), "bold");
    std::vector<std::string> boldSizes = ListTexts(chooser->SizeList());
    // Family and style together leave fewer sizes than the unfiltered list had.
    EXPECT_LT(boldSizes.size(), sizes.size());
    Pick(chooser->SizeList(), "13");
    std::string name = FieldText(chooser->NameField());
    // The chosen name is parsed again, so the check covers the family, style and size it stands
    // for and not its exact spelling.
    FontRecordC record(name.c_str());
    EXPECT_EQ(std::string(record.family.data), "fixed (misc)");
    EXPECT_EQ(std::string(record.style.data), "bold");
    EXPECT_EQ(std::string(record.pixelSize.data), "13");
    EXPECT_NE(chooser->SampleFont()->fid, first);
    Settle();
    SaveScreenshot("fontchooser");

    // Picking the size again takes it away, and the name with it.
    Pick(chooser->SizeList(), "13");
    EXPECT_EQ(FieldText(chooser->NameField()), "");
    // Family and style are still picked, so the size list stays narrowed to the bold sizes.
    EXPECT_EQ(ListTexts(chooser->SizeList()), boldSizes);

    // Points instead of pixels refill only the size list.
    XmToggleButtonSetState(chooser->SizePointsTB(), True, True);
    // X font names give points in tenths: a field of 120 has to be listed as "12" and not as
    // "120".
    std::vector<std::string> points = ListTexts(chooser->SizeList());
    EXPECT_NE(std::find(points.begin(), points.end(), "12"), points.end());
    EXPECT_EQ(std::find(points.begin(), points.end(), "120"), points.end());
}

TEST_F(FontChooser, HidingAKindTakesItsFamiliesAway)
{
    Make();
    std::vector<std::string> all = ListTexts(chooser->FamilyList());
    // The case means nothing without a proportional family, so it stops here if the server has
    // none.
    ASSERT_NE(std::find(all.begin(), all.end(), "helvetica (adobe)"), all.end());
    Pick(chooser->FamilyList(), "helvetica (adobe)");
    chooser->ShowPropFonts(false);
    for (const std::string& family : ListTexts(chooser->FamilyList()))
        EXPECT_TRUE(IsFixedFamily(family)) << family;
    int selected = 0;
    XtVaGetValues(chooser->FamilyList(), XmNselectedItemCount, &selected, nullptr);
    // The picked Helvetica has left the list, and its selection must not pass to another family.
    EXPECT_EQ(selected, 0);

    chooser->AllowFixedFonts(false);
    EXPECT_FALSE(XtIsSensitive(chooser->ShowFixedTB()));
    // With proportional fonts hidden and fixed ones not allowed, no family is left to list.
    EXPECT_TRUE(ListTexts(chooser->FamilyList()).empty());
    chooser->ShowPropFonts(true);
    // A set, because many fonts share one family while the list shows families.
    std::set<std::string> proportional;
    for (const FontRecordC& font : chooser->Fonts())
        if (!font.fixed)
            proportional.insert(font.family.data);
    std::vector<std::string> shown = ListTexts(chooser->FamilyList());
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()), proportional);
}

TEST_F(FontChooser, OkRefusesABlankNameAndHandsOverATrimmedOne)
{
    OnlyFixedFontsInstalled();
    Make();
    XmTextFieldSetString(chooser->NameField(), const_cast<char*>("   "));
    XtCallCallbacks(chooser->OkPB(), XmNactivateCallback, nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"Please enter a font name."});
    EXPECT_EQ(chosen, "");
    EXPECT_TRUE(chooser->IsShown());
    // A refused name also marks its field: the background has to differ from that of the sample
    // text, which serves as the normal colour.
    Pixel background = 0, normal = 0;
    XtVaGetValues(chooser->NameField(), XmNbackground, &background, nullptr);
    XtVaGetValues(chooser->SampleText(), XmNbackground, &normal, nullptr);
    EXPECT_NE(background, normal);

    // The blanks at both ends are dropped before the name is handed over, while the wildcards
    // inside stay as typed.
    XmTextFieldSetString(chooser->NameField(), const_cast<char*>(" -misc-fixed-*-*-*--13-* "));
    XtCallCallbacks(chooser->OkPB(), XmNactivateCallback, nullptr);
    EXPECT_EQ(chosen, "-misc-fixed-*-*-*--13-*");
    EXPECT_FALSE(chooser->IsShown());
}

}  // namespace
