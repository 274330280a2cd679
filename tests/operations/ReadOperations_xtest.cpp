// Reading mail as the user does, through the whole application on the
// test's X server: a message that is one external body is opened from its
// icon in the reading window and retrieved after the question; a uuencoded
// attachment is saved through the part's Save item and its chooser, and
// the saved file holds the attachment's bytes as Python's email package
// decodes them; the chooser suggests a name that typing replaces; a tab in
// a Subject is a blank in the title.  The mailcap is the test's own.
#include "tests/support/MailAppFixture.h"

#include "tests/support/CommandOutput.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/OfferedSaveName.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SignalLoop.h"
#include "shell/ModalQuery.h"
#include "toolkit/FileChooserWinC.h"
#include "windows/LocalTextWinC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <X11/keysym.h>

#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The dialogs the program puts up, by name with their text, each answered
// with OK; the retrieval question is photographed while it is shown.
struct AskedC {
    std::string name;
    std::string text;
};
std::vector<AskedC> asked;

int AnswerOk(Widget dialog, void*)
{
    std::string name = XtName(dialog);
    std::string text;
    if (XtIsSubclass(dialog, xmMessageBoxWidgetClass))
        text = ResourceText(dialog, XmNmessageString);
    asked.push_back({name, text});
    if (name == "getQueryWin") {
        XSync(XtDisplay(dialog), False);
        SaveScreenshot("operations-retrieve-question");
    }
    return QUERY_OK;
}

std::string Message(int n, const std::string& headers, const std::string& body)
{
    return "From sender@example.org Mon Dec 14 10:00:0" + std::to_string(n) + " 2026\n" +
           "From: Sender <sender@example.org>\nDate: Mon, 14 Dec 2026 10:00:0" +
           std::to_string(n) + " +0000\nMessage-Id: <op" + std::to_string(n) +
           "@example.org>\nMIME-Version: 1.0\n" + headers + "\n" + body + "\n";
}

class ReadOperations : public MailAppFixture {
protected:
    ReadOperations() : MailAppFixture("readops") { testMailcap = false; }

    void SetUp() override
    {
        MailAppFixture::SetUp();
        mkdir(Path("site").c_str(), 0755);
        Write("site/notes.txt", "Notes fetched from the site.\n");
        // The retrieval command is the user's: here a copy from the site.
        Write("mailcap", "text/plain; QUORVEL\n"
                         "message/external-body; cp " +
                             ShellWord(Path("site") + "/") + "%{name} %s\n");
        setenv("MAILCAPS", Path("mailcap").c_str(), 1);
        SetQueryResponder(AnswerOk, nullptr);
        asked.clear();
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        MailAppFixture::TearDown();
    }

    ReadWinP& Reading(unsigned message)
    {
        app->DisplayMessage(InBoxMsg(message));
        Settle();
        EXPECT_GE(app->ReadWindows().Size(), 1u);
        return *static_cast<ReadWinC*>(*app->ReadWindows()[0])->Contents();
    }
    bool Asked(const std::string& name) const
    {
        for (const AskedC& a : asked)
            if (a.name == name)
                return true;
        return false;
    }
};

}  // namespace

TEST_F(ReadOperations, AMessageThatIsOneExternalBodyIsRetrievedFromItsIcon)
{
    Start(Message(1,
                  "Subject: Notes by FTP\nContent-Type: message/external-body; "
                  "access-type=anon-ftp; site=ftp.example.org; directory=pub; name=notes.txt\n",
                  "Content-Type: text/plain; charset=utf-8\n"));
    ReadWinP& reading = Reading(0);
    std::vector<ReadIconC*> icons = reading.Icons();
    ASSERT_EQ(icons.size(), 1u) << PlainText(reading.bodyText.get());
    EXPECT_EQ(std::string(icons[0]->Label().data), "notes.txt <anon FTP>");
    EXPECT_EQ(PlainText(reading.bodyText.get()).find("Content-Type"), std::string::npos);
    SaveScreenshot("operations-external-body-top");

    // A double click asks, and the answer retrieves and shows the text.
    reading.TogglePart(icons[0]);
    ASSERT_TRUE(Asked("getQueryWin"));
    EXPECT_NE(asked[0].text.find("notes.txt"), std::string::npos) << asked[0].text;
    ASSERT_TRUE(DispatchUntil([&] { return icons[0]->textViewer != nullptr; }));
    Settle();
    StringC shown;
    icons[0]->textViewer->RichText()->GetString(shown, RichForm::Plain);
    EXPECT_STREQ(shown.data, "Notes fetched from the site.\n");
    SaveScreenshot("operations-external-body-retrieved");
}

TEST_F(ReadOperations, ASavedUuencodedAttachmentHoldsItsBytes)
{
    std::mt19937 random(91);
    std::string bytes(3000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    Write("blob.bin", bytes);
    int status = -1;
    std::string encoded =
        CommandOutput("cd " + ShellWord(dir) + " && uuencode blob.bin blob.bin", &status);
    ASSERT_EQ(status, 0);
    std::string message = Message(
        1, "Subject: The blob\nContent-Type: multipart/mixed; boundary=bb\n",
        "--bb\nContent-Type: text/plain\n\nThe blob is attached.\n"
        "--bb\nContent-Type: application/octet-stream; name=blob.bin\n"
        "Content-Disposition: attachment; filename=blob.bin\n"
        "Content-Transfer-Encoding: x-uuencode\n\n" +
            encoded + "--bb--\n");
    Write("message", message.substr(message.find('\n') + 1));
    ASSERT_EQ(MimeMismatches(dir, Path("message"), {{"1.payload", "@" + Path("blob.bin")}}), "");
    Start(message);
    ReadWinP& reading = Reading(0);
    std::vector<ReadIconC*> icons = reading.Icons();
    ASSERT_EQ(icons.size(), 1u);

    // Save from the part's popup; the chooser offers the attachment's name.
    EXPECT_EQ(OfferedSaveName(reading, icons[0], [&] { Settle(); }), "blob.bin");
    ASSERT_NE(reading.savePartWin, nullptr);
    std::string target = Path("saved.bin");
    XmTextFieldSetString(reading.savePartWin->SelectTF(), const_cast<char*>(target.c_str()));
    XtCallCallbacks(reading.savePartWin->OkPB(), XmNactivateCallback, nullptr);
    Settle();
    std::string saved = Read(target);
    EXPECT_EQ(saved.size(), bytes.size());
    EXPECT_TRUE(saved == bytes) << "the saved file begins: " << saved.substr(0, 40);
    EXPECT_FALSE(Asked("msgDialog"));

    // What a viewer is given is the same bytes.
    ASSERT_TRUE(icons[0]->part->CreateDataFile());
    EXPECT_TRUE(Read(icons[0]->part->dataFile.data) == bytes);
}

// A tab in a Subject shows as a blank in the window's title, not as a box.
TEST_F(ReadOperations, ATabInTheSubjectIsABlankInTheTitle)
{
    Start(Message(1, "Subject: one\ttwo\n", "Body.\n"));
    ReadWinP& reading = Reading(0);
    EXPECT_EQ(ResourceText(reading.msgTitle, XmNlabelString), "Message 1: one two");
}

// The part's Save to File offers the part's name as a suggestion that what
// the user types replaces, offers nothing for a part without a name (not
// the name used last), and makes no directory the user did not make.
TEST_F(ReadOperations, SaveToFileSuggestsANameTheTypingReplaces)
{
    Start(Message(1, "Subject: Two parts\nContent-Type: multipart/mixed; boundary=bb\n",
                  "--bb\nContent-Type: text/plain\n\nTwo parts.\n"
                  "--bb\nContent-Type: application/octet-stream; name=zwei.bin\n\nzwei\n"
                  "--bb\nContent-Type: application/octet-stream\n\nnameless\n--bb--\n"));
    ReadWinP& reading = Reading(0);
    std::vector<ReadIconC*> icons = reading.Icons();
    ASSERT_EQ(icons.size(), 2u);
    auto field = [&] {
        char* text = XmTextFieldGetString(reading.savePartWin->SelectTF());
        std::string value = text ? text : "";
        XtFree(text);
        return value;
    };
    auto openChooser = [&](ReadIconC* icon) {
        reading.PostPartMenu(icon);
        XtUnmanageChild(reading.mimePU);
        XtCallCallbacks(reading.mimePUSavePB, XmNactivateCallback, nullptr);
        Settle();
    };

    openChooser(icons[0]);
    ASSERT_NE(reading.savePartWin, nullptr);
    EXPECT_EQ(field(), "zwei.bin");
    SaveScreenshot("operations-save-part-suggestion");
    PressKey(reading.savePartWin->SelectTF(), XK_x);
    Settle();
    EXPECT_EQ(field(), "x") << "the typing went after the suggestion";

    std::string target = Path("none/sub/zwei.bin");
    XmTextFieldSetString(reading.savePartWin->SelectTF(), const_cast<char*>(target.c_str()));
    XtCallCallbacks(reading.savePartWin->OkPB(), XmNactivateCallback, nullptr);
    Settle();
    struct stat status;
    EXPECT_NE(stat(Path("none").c_str(), &status), 0) << "a directory was made";
    EXPECT_TRUE(Asked("msgDialog"));
    reading.savePartWin->Hide();

    openChooser(icons[1]);
    EXPECT_EQ(field(), "");
}

// An attachment named in RFC 2231 form reads under its name everywhere:
// on the icon, in its popup's parameter list and where Save offers it.
TEST_F(ReadOperations, AnAttachmentNamedInRfc2231FormShowsItsNameEverywhere)
{
    const char* name = "\u00dcbersicht M\u00e4rz.pdf";
    Start(Message(1,
                  "Subject: Report\nContent-Type: application/pdf;\n"
                  " name*=UTF-8''%C3%9Cbersicht%20M%C3%A4rz.pdf\n"
                  "Content-Disposition: attachment;\n"
                  " filename*=UTF-8''%C3%9Cbersicht%20M%C3%A4rz.pdf\n"
                  "Content-Transfer-Encoding: base64\n",
                  "JVBERi0xLjQK\n"));
    ReadWinP& reading = Reading(0);
    std::vector<ReadIconC*> icons = reading.Icons();
    ASSERT_EQ(icons.size(), 1u) << PlainText(reading.bodyText.get());
    EXPECT_EQ(std::string(icons[0]->Label().data), name);
    EXPECT_EQ(OfferedSaveName(reading, icons[0], [&] { Settle(); }), name);
    std::string title = ResourceText(reading.mimePULabel, XmNlabelString);
    EXPECT_EQ(title, std::string("name=") + name);
}
