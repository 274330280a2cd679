// The attachment icon in a real body text: its label from each kind of
// source, a source that fails, its text forms, the window told of its
// end, an edited part file put back, and a screenshot of a body holding
// the four kinds.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "mailstore/FileMsgC.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/RichTextHost.h"
#include "tests/support/Screenshot.h"
#include "windows/SendIconC.h"
#include "windows/SendIconHostC.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A composition window as far as its icons see it.
class TestWindow : public SendIconHostC {
public:
    TestWindow() : host("body") { host.widget->SetString(CharSpanC("Body text: ")); }
    MimeRichTextC* BodyText() override { return host.widget; }
    const StringC& GraphicPlaceholder() const override { return placeholder; }
    void ShowStatus(const char* text) override { statuses.push_back(text); }
    // Keeps the bare pointer for comparison only; the icon is on its way out and must not be used
    // through this list.
    void IconDeleted(SendIconC* icon) override { deleted.push_back(icon); }

    // The body owns the icon from here on and deletes it when cleared, so only icons made with new
    // may be passed. The graphic goes in through the widget's private part, which is why the
    // pending change is flagged by hand before Refresh.
    void Add(SendIconC* icon)
    {
        host.widget->priv->AddGraphic(icon);
        host.widget->priv->changePending = true;
        host.widget->Refresh();
        SettleEvents(RichTextHost::App());
    }

    // Icons ask for this through GraphicPlaceholder. While it is empty they write their summary as
    // text.
    StringC placeholder;
    // Holds copies of the messages, so a test can search them after the sender's buffer is gone.
    std::vector<std::string> statuses;
    std::vector<SendIconC*> deleted;
    // Last, so its icons find the rest of the window when it goes.
    RichTextHost host;
};

class SendIcon : public ::testing::Test {
protected:
    // Runs once, before the first test. The resources must be in the database before a widget is
    // made, since Xt looks them up at creation. The x-broken entry supplies the label that a
    // failed icon of that type falls back to.
    static void SetUpTestSuite()
    {
        StartApp();
        RichTextHost::AddResources({"*timerOk: False", "*rowCount: 8", "*columnCount: 60",
                                    "*application/x-broken.labelString: not attached"});
    }
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/sendicon.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // Part files go to the temporary directory.
        setenv("TMPDIR", dir.c_str(), 1);
    }
    // Runs after the test's local icons and windows are gone, so their part files are removed by
    // their owners before the directory goes.
    void TearDown() override
    {
        unsetenv("TMPDIR");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // The unnamed stream closes at the end of its statement, so the bytes are on disk by the time
    // the path is returned.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Asks only whether the name exists, not whether the file can be read.
    static bool Exists(const StringC& path) { return access(path.data, F_OK) == 0; }

    std::string dir;
    CapturingReporter reports;
};

TEST_F(SendIcon, LabelsComeFromEachSource)
{
    // Declared before the icons because they keep a pointer to it: locals are destroyed in reverse
    // order, so the window outlives them. These icons stay on the stack and are never given to the
    // body, which would delete them.
    TestWindow window;
    std::string data = Write("notes.bin", std::string("\x01\x02\x03", 3));
    std::string mail = Write("mail.eml", "From: a@example.org\nSubject: The plan\n\nbody\n");
    FileMsgC message(mail.c_str(), 0, -1, false);

    PartDescriptionC described;
    described.fileName = data.c_str();
    described.type = "application/octet-stream";
    described.encoding = ENC_BASE64;
    described.description = "Numbers";
    // Names a file on another host. No such file exists locally, yet the icon must still get a
    // part, because an external part only refers to its data.
    PartDescriptionC remote;
    remote.accessType = ACCESS_ANON_FTP;
    remote.fileName = "paper.ps";
    remote.site = "host";
    remote.type = "application/postscript";

    SendIconC fromFile(&window, "application/octet-stream", data.c_str());
    SendIconC container(&window, "multipart/mixed", nullptr);
    SendIconC fromMessage(&window, &message);
    SendIconC fromDescription(&window, described);
    SendIconC external(&window, remote);
    struct CaseC {
        SendIconC& icon;
        std::string name;
        std::string label;
    };
    // The label depends on what the source offers. A description text wins over the file name, as
    // "Numbers" does over the path of notes.bin; a message shows its subject; a container shows
    // its bare type; an external part adds its access kind to the type.
    const CaseC cases[] = {
        {fromFile, "application/octet-stream", data},
        {container, "multipart/mixed", "multipart/mixed"},
        {fromMessage, "message/rfc822", "The plan"},
        {fromDescription, "application/octet-stream", "Numbers"},
        {external, "application/postscript", "application/postscript (anon-ftp access)"},
    };
    for (const CaseC& c : cases) {
        ASSERT_NE(c.icon.Part(), nullptr) << c.name << ": " << reports.AllText();
        EXPECT_EQ(std::string(c.icon.Name().data), c.name);
        EXPECT_EQ(std::string(c.icon.Label().data), c.label);
        EXPECT_TRUE(Exists(c.icon.Part()->messageFile));
    }
    EXPECT_NE(std::find(window.statuses.begin(), window.statuses.end(), "Encoding file " + data),
              window.statuses.end())
        << "the encoder's progress goes to the window's message line";

    // A part edit saved back: the edited file takes the old one's place.
    std::string edited = Write("part.edited", "Content-Type: message/rfc822\n\nSubject: "
                                              "Edited plan\n\nnew body\n");
    // Taken before the change, since Part() afterwards answers with the new file.
    StringC oldFile = fromMessage.Part()->messageFile;
    ASSERT_TRUE(fromMessage.SetPartFile(edited.c_str(), true));
    EXPECT_STREQ(fromMessage.Part()->messageFile.data, edited.c_str());
    EXPECT_FALSE(Exists(oldFile)) << "the replaced part file went with its part";
    // The same icon can change its kind of content: it held a message, and now takes the data file
    // and its label from the description.
    EXPECT_TRUE(fromMessage.SetFromDescription(described));
    EXPECT_STREQ(fromMessage.Label().data, "Numbers");
}

TEST_F(SendIcon, AFailedSourceLeavesNoPartAndTheResourceLabel)
{
    TestWindow window;
    // A constructor cannot return a failure, so a null Part() is the sign of one. The reason goes
    // to the reporter, which is checked for the file name.
    SendIconC icon(&window, "application/x-broken", (dir + "/missing.bin").c_str());
    EXPECT_EQ(icon.Part(), nullptr);
    EXPECT_STREQ(icon.Label().data, "not attached");
    EXPECT_NE(reports.AllText().find("missing.bin"), std::string::npos) << reports.AllText();
    EXPECT_FALSE(icon.WritePart(stdout, nullptr)) << "nothing to send";

    // A good part stays when a changed description cannot be written.
    std::string data = Write("good.bin", "good");
    SendIconC good(&window, "application/octet-stream", data.c_str());
    PartDescriptionC bad;
    bad.fileName = (dir + "/gone.bin").c_str();
    bad.type = "application/octet-stream";
    // The new part has to be complete before the old one is given up: on failure both the part and
    // its label stay as they were.
    EXPECT_FALSE(good.SetFromDescription(bad));
    ASSERT_NE(good.Part(), nullptr);
    EXPECT_EQ(std::string(good.Label().data), data);
}

TEST_F(SendIcon, TextFormIsThePlaceholderDuringAnEditElseTheSummary)
{
    TestWindow window;
    std::string data = Write("image.bin", "GIF89a");
    // Both icons use one data file and still get different numbers, so a number identifies an icon
    // and not its content.
    SendIconC first(&window, "image/gif", data.c_str());
    SendIconC second(&window, "image/gif", data.c_str());
    EXPECT_NE(first.Number(), second.Number());

    StringC summary;
    first.TextForm(summary);
    EXPECT_EQ(std::string(summary.data), "\n\n(Included GIF Image File: " + data + ")\n");

    // Set after both icons were made: the placeholder is looked up when the text is asked for, not
    // when the icon is built. The icon's number takes the place of %a.
    window.placeholder = " (GRAPHIC %a - DO NOT MODIFY) ";
    StringC held;
    second.TextForm(held);
    EXPECT_EQ(std::string(held.data),
              " (GRAPHIC " + std::to_string(second.Number()) + " - DO NOT MODIFY) ");
}

TEST_F(SendIcon, TheWindowIsToldBeforeThePartFileGoes)
{
    TestWindow window;
    std::string data = Write("doc.txt", "some text\n");
    // Made with new because the body takes it over. After Clear the pointer is dangling and serves
    // only for comparison.
    auto* icon = new SendIconC(&window, "text/plain", data.c_str(), "doc.txt");
    // Saved now, as the icon can no longer be asked for it once the body is cleared.
    StringC partFile = icon->Part()->messageFile;
    window.Add(icon);
    ASSERT_TRUE(Exists(partFile));
    window.host.widget->Clear();
    EXPECT_EQ(window.deleted, std::vector<SendIconC*>{icon}) << "the body's clear deletes the icon";
    EXPECT_FALSE(Exists(partFile));
    EXPECT_EQ(Read(data), "some text\n") << "the user's data file is never deleted";
}

TEST_F(SendIcon, ScreenshotOfABodyWithAttachments)
{
    TestWindow window;
    window.host.Show();
    std::string data = Write("report.txt", "text\n");
    std::string mail = Write("fwd.eml", "From: b@example.org\nSubject: Minutes of Monday\n\nx\n");
    // Goes out of scope before the window does, so the icon made from it must not need the message
    // after construction.
    FileMsgC message(mail.c_str(), 0, -1, false);
    PartDescriptionC remote;
    remote.accessType = ACCESS_ANON_FTP;
    remote.fileName = "paper.ps";
    remote.site = "ftp.example.org";
    remote.type = "application/postscript";
    window.Add(new SendIconC(&window, "text/plain", data.c_str(), "report.txt"));
    window.Add(new SendIconC(&window, &message));
    window.Add(new SendIconC(&window, remote));
    window.Add(new SendIconC(&window, "multipart/alternative", nullptr));
    SaveScreenshot("send-icons");
    EXPECT_EQ(window.host.widget->Graphics().count, 4u);
}

}  // namespace
