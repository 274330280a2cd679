// Saved compositions loaded back into a window: what the save writer
// wrote comes back (plain, enriched, mixed with an attachment, a digest),
// header lines go to their fields, and names that cannot be loaded are
// refused.
#include "tests/support/SendWinFixture.h"

#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "windows/SendIconC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cctype>

namespace {

// The argument is taken as unsigned char because tolower is undefined for the negative values a
// plain char may hold. Tests use this where the case of enriched tags does not matter.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class SendLoadTest : public SendWinTest {
protected:
    // Saves in Append mode, so a name used twice in one test would collect two compositions in one
    // file. The path is returned even when the save fails; the failure is then already recorded.
    std::string Save(SendWinC* w, const std::string& name)
    {
        EXPECT_TRUE(w->Private()->SaveComposition(Path(name).c_str(), SaveMode::Append));
        return Path(name);
    }
    // Uses a new window each time, so what a test finds there came from the file and not from the
    // composition that was saved.
    SendWinC* Load(const std::string& file)
    {
        SendWinC* w = NewWindow();
        w->Show();
        EXPECT_TRUE(w->LoadFile(file.c_str()));
        return w;
    }
    // Other kinds of graphic are passed over, as the cast gives null for them. The icons still
    // belong to the body, and the pointers hold only until it drops them.
    static std::vector<SendIconC*> Icons(SendWinC* w)
    {
        std::vector<SendIconC*> icons;
        RichGraphicListC& graphics = w->BodyText()->Graphics();
        for (unsigned i = 0; i < graphics.Size(); i++)
            if (auto* icon = dynamic_cast<SendIconC*>(graphics[i]))
                icons.push_back(icon);
        return icons;
    }
};

TEST_F(SendLoadTest, SavedCompositionsComeBack)
{
    // One row of the test: fill writes the body into the first window, and check looks at the
    // second window, loaded from the saved file.
    struct CaseC {
        const char* what;
        int messageType;
        int textType;
        std::function<void(SendWinC*)> fill;
        std::function<void(SendWinC*)> check;
    };
    // The length is given so that the bytes are taken as counted: three control bytes, seven for "
    // binary" and the line end make 11. The lambda below holds a reference to this string, so it
    // must live as long as the cases.
    std::string data = Write("data.bin", std::string("\x01\x02\x03 binary\n", 11));
    const CaseC cases[] = {
        {"plain", 0, 0, [](SendWinC* w) { w->SetBody("Line one\nLine two\n"); },
         [](SendWinC* w) {
             EXPECT_NE(Text(w->BodyText()).find("Line one\nLine two"), std::string::npos);
             EXPECT_TRUE(Icons(w).empty());
         }},
        {"enriched", 1, 2,
         [](SendWinC* w) {
             // The body must be set to enriched before its text goes in; otherwise the tags would
             // be taken as literal characters.
             w->BodyText()->SetTextType(RichTextType::Enriched);
             w->BodyText()->SetString("Some <bold>strong</bold> words\n");
         },
         [](SendWinC* w) {
             EXPECT_NE(Text(w->BodyText()).find("Some strong words"), std::string::npos);
             EXPECT_NE(Lower(Text(w->BodyText(), RichForm::Enriched)).find("<bold>strong</bold>"),
                       std::string::npos);
         }},
        {"mixed", 1, 0,
         [&data](SendWinC* w) {
             w->SetBody("See the file.\n");
             // Puts the cursor behind the text, so the icon follows the sentence instead of
             // standing before it.
             w->BodyText()->MoveCursor(MimeRichTextC::Motion::FileEnd);
             w->BodyText()->InsertGraphic(
                 new SendIconC(w, "application/octet-stream", data.c_str()));
         },
         [](SendWinC* w) {
             EXPECT_NE(Text(w->BodyText()).find("See the file."), std::string::npos);
             std::vector<SendIconC*> icons = Icons(w);
             // Ends only this lambda on failure, which is enough to keep icons[0] from being read
             // in an empty list.
             ASSERT_EQ(icons.size(), 1u);
             EXPECT_EQ(icons[0]->Part()->kind, CT_APPLICATION_OCTET_STREAM);
             EXPECT_EQ(w->Private()->multipartType, ContainerType::Mixed);
         }},
    };
    int n = 0;
    for (const CaseC& c : cases) {
        SendWinC* w = NewWindow();
        w->Show();
        w->SetMessageType(c.messageType);
        w->SetTextType(c.textType);
        w->SetTo("ann@example.org");
        w->SetCc("carl@example.org");
        w->SetSubject(c.what);
        c.fill(w);
        // The counter gives each case its own file, as Save appends.
        SendWinC* back = Load(Save(w, "saved" + std::to_string(n++)));
        EXPECT_EQ(Text(Field(back, HeaderRow::To)), "ann@example.org") << c.what;
        EXPECT_EQ(Text(Field(back, HeaderRow::Cc)), "carl@example.org") << c.what;
        // A Cc line in the file opens the Cc row in the new window.
        EXPECT_TRUE(back->showCc) << c.what;
        EXPECT_EQ(Text(Field(back, HeaderRow::Subject)), c.what);
        c.check(back);
    }
}

// Each save and load must give back the body it was given, or a
// composition resumed again and again grows with every round.
TEST_F(SendLoadTest, SaveAndLoadKeepTheBody)
{
    struct CaseC {
        const char* what;
        const char* text;
        RichTextType type;
        RichForm form;
    };
    const CaseC cases[] = {
        {"plain", "Line one\nLine two\n", RichTextType::Plain, RichForm::Plain},
        {"plain with empty lines inside", "Line one\n\n\nLast\n", RichTextType::Plain,
         RichForm::Plain},
        {"enriched", "Some <bold>strong</bold> words\n", RichTextType::Enriched,
         RichForm::Enriched},
    };
    int n = 0;
    for (const CaseC& c : cases) {
        SendWinC* w = NewWindow();
        w->Show();
        w->SetTo("ann@example.org");
        w->BodyText()->SetTextType(c.type);
        w->BodyText()->SetString(c.text);
        // The widget's own output is the measure, not c.text, because the widget may write the
        // same body in another form, for instance with tags in different case.
        std::string body = Text(w->BodyText(), c.form);
        std::string first;
        // Each round saves the window that the round before loaded. A line added or lost by one
        // pass already shows in round 1, and a third round catches a change that needs two.
        for (int round = 0; round < 3; round++) {
            // The number runs on across the cases, round0 to round8, so a save never meets a file
            // from an earlier round.
            std::string file = Path("round" + std::to_string(n++));
            ASSERT_TRUE(w->Private()->SaveComposition(file.c_str(), SaveMode::Named));
            std::string saved = ReadAll(file);
            if (round == 0)
                first = saved;
            // Compares whole files, headers included, so a save must not write anything that
            // differs from one save to the next.
            EXPECT_EQ(saved, first) << c.what << ", round " << round;
            w = Load(file);
            EXPECT_EQ(Text(w->BodyText(), c.form), body) << c.what << ", round " << round;
        }
    }
}

// A digest loads as one message icon a line and is saved as a digest again.
TEST_F(SendLoadTest, DigestStaysADigest)
{
    // Inside a digest, a part without a Content-Type is a message/rfc822. The empty line after
    // each boundary ends the part's own empty header; without it From and Subject would be read as
    // part headers and not as the message's.
    std::string file = Write("digest", "To: list@example.org\n"
                                       "Subject: Digest\n"
                                       "MIME-Version: 1.0\n"
                                       "Content-Type: multipart/digest; boundary=\"d\"\n"
                                       "\n"
                                       "--d\n"
                                       "\n"
                                       "From: a@example.org\nSubject: One\n\nFirst\n"
                                       "--d\n"
                                       "\n"
                                       "From: b@example.org\nSubject: Two\n\nSecond\n"
                                       "--d--\n");
    SendWinC* w = Load(file);
    std::vector<SendIconC*> icons = Icons(w);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->Part()->kind, CT_MESSAGE_RFC822);
    EXPECT_EQ(w->Private()->multipartType, ContainerType::Digest);
    w->SetMessageType(1);
    std::string again = ReadAll(Save(w, "again"));
    // The container type alone would not show that the messages survived, so the second one's
    // subject is looked for as well.
    EXPECT_NE(again.find("multipart/digest"), std::string::npos) << again;
    EXPECT_NE(again.find("Subject: Two"), std::string::npos) << again;
}

TEST_F(SendLoadTest, HeaderLinesGoToTheirFields)
{
    // With the row off by default, showCc can become true below only because the file has a Cc
    // line.
    SendPrefs().composeShowCc = false;
    // Repeated lines are treated by field: the two To lines are joined with a comma, while the
    // second Fcc replaces the first. X-Face has no field of its own and goes to Other.
    std::string file = Write("headers", "To: a@example.org\n"
                                        "To: b@example.org\n"
                                        "Cc: c@example.org\n"
                                        "X-Face: xyz\n"
                                        "Content-Type: text/plain\n"
                                        "Fcc: +first\n"
                                        "Fcc: +second\n"
                                        "Date: Mon, 1 Mar 1999 10:00:00 +0000\n"
                                        "\n"
                                        "Body\n");
    SendWinC* w = Load(file);
    EXPECT_EQ(Text(Field(w, HeaderRow::To)), "a@example.org, b@example.org");
    EXPECT_EQ(Text(Field(w, HeaderRow::Cc)), "c@example.org");
    EXPECT_TRUE(w->showCc);
    // An exact match, so it also shows that Content-Type and Date were not carried into the field.
    EXPECT_EQ(Text(Field(w, HeaderRow::Other)), "X-Face: xyz");
    EXPECT_TRUE(w->showOther);
    EXPECT_EQ(Text(Field(w, HeaderRow::Fcc)), "+second");
    EXPECT_TRUE(w->showFcc);
    EXPECT_NE(Text(w->BodyText()).find("Body"), std::string::npos);
}

TEST_F(SendLoadTest, UnloadableNamesAreRefused)
{
    mkdir(Path("folder").c_str(), 0700);
    Write("locked", "To: a@example.org\n\nx\n");
    chmod(Path("locked").c_str(), 0);
    struct CaseC {
        std::string name;
        std::string message;
    };
    std::vector<CaseC> cases = {{Path("folder"), Path("folder") + " is a directory."},
                                {Path("missing"), Path("missing") + " does not exist."}};
    // The superuser can read a file whatever its mode, so as root this file would load and the
    // case would fail.
    if (geteuid() != 0)
        cases.push_back({Path("locked"), Path("locked") + " is not readable."});
    SendWinC* w = NewWindow();
    w->Show();
    // Set before the attempts and read after them: a refused load must leave the composition in
    // the window as it was.
    w->SetSubject("Kept");
    for (const CaseC& c : cases) {
        EXPECT_FALSE(w->LoadFile(c.name.c_str())) << c.name;
        // The dialog belongs to the application and stays between cases. The expected messages all
        // differ, so text left from the case before cannot pass for the new one.
        ASSERT_NE(vekApp->messageDialog, nullptr);
        EXPECT_EQ(ResourceText(vekApp->messageDialog, XmNmessageString), c.message);
    }
    EXPECT_EQ(Text(Field(w, HeaderRow::Subject)), "Kept");
}

}  // namespace
