// A message held by a reading window and by a reply while its folder is
// read again: MH files renumbered or removed, a Unix or MMDF folder
// rewritten by another program.  The window goes on with the message found
// again (or lets it go when it is gone), and every command of the window
// and the reply works afterwards.  Under the sanitizer build a message
// object freed under a holder is a heap-use-after-free here.
#include "tests/support/MailAppFixture.h"

#include "content/MsgListC.h"
#include "mailstore/FolderPrefC.h"
#include "shell/ModalQuery.h"
#include "toolkit/FileChooserWinC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <string>
#include <vector>

namespace {

const std::string attachment = "attached bytes\n";

// Message n of the fixture folders; the first carries an attachment.
std::string Body(int n)
{
    std::string text = "From: Sender <sender@example.org>\nSubject: held " + std::to_string(n) +
                       "\nDate: Mon, 14 Dec 2026 10:00:0" + std::to_string(n) +
                       " +0000\nMessage-Id: <held" + std::to_string(n) + "@example.org>\n";
    if (n != 1)
        return text + "\nPlain body " + std::to_string(n) + ".\n";
    return text + "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=hb\n\n"
                  "--hb\nContent-Type: text/plain\n\nThe text of one.\n"
                  "--hb\nContent-Type: application/octet-stream; name=a.bin\n"
                  "Content-Transfer-Encoding: base64\n\nYXR0YWNoZWQgYnl0ZXMK\n--hb--\n";
}

enum class Change { MhRenumbered, MhRemoved, UnixRewritten, MmdfRewritten };

struct CaseC {
    Change change;
    const char* name;
    bool foundAgain;  // the window goes on with the message
};

const CaseC cases[] = {
    {Change::MhRenumbered, "MhRenumbered", true},
    {Change::MhRemoved, "MhRemoved", false},
    {Change::UnixRewritten, "UnixRewritten", true},
    {Change::MmdfRewritten, "MmdfRewritten", true},
};

int Agree(Widget, void*)
{
    return QUERY_OK;
}

class HeldMessagesTest : public MailAppFixture, public ::testing::WithParamInterface<CaseC> {
protected:
    HeldMessagesTest() : MailAppFixture("heldmsgs") {}

    void SetUp() override
    {
        MailAppFixture::SetUp();
        suiteLines += "Quorvel*checkInterval:\t0\nQuorvel*folderDirectory:\t" + Path("Mail") + "\n";
        SetQueryResponder(Agree, nullptr);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        MailAppFixture::TearDown();
    }

    // The folder of the case, made as its own tools would leave it.
    std::string MakeFolder(Change change)
    {
        mkdir(Path("Mail").c_str(), 0700);
        std::string folder = Path("Mail/held");
        if (change == Change::MhRenumbered || change == Change::MhRemoved) {
            mkdir(folder.c_str(), 0700);
            for (int n = 1; n <= 3; ++n)
                Write("Mail/held/" + std::to_string(n), Body(n));
            return folder;
        }
        std::string text;
        for (int n = 1; n <= 3; ++n) {
            if (change == Change::MmdfRewritten)
                text += "\1\1\1\1\n" + Body(n) + "\1\1\1\1\n";
            else
                text += "From sender@example.org Mon Dec 14 10:00:00 2026\n" + Body(n) + "\n";
        }
        Write("Mail/held", text);
        return folder;
    }

    // What another program does to the folder.
    void ChangeFolder(Change change)
    {
        std::string folder = Path("Mail/held");
        std::string script;
        switch (change) {
        case Change::MhRenumbered:
            ASSERT_EQ(std::rename((folder + "/1").c_str(), (folder + "/9").c_str()), 0);
            return;
        case Change::MhRemoved:
            ASSERT_EQ(std::remove((folder + "/1").c_str()), 0);
            return;
        case Change::UnixRewritten:
        case Change::MmdfRewritten:
            // A reader's sync: every message gets its Status line.
            script = std::string("import mailbox, sys\nbox = mailbox.") +
                     (change == Change::MmdfRewritten ? "MMDF" : "mbox") +
                     "(sys.argv[1])\nbox.lock()\nfor key in list(box.keys()):\n"
                     "    m = box[key]\n    m.set_flags('RO')\n    box[key] = m\n"
                     "box.flush()\nbox.unlock()\n";
            Write("sync.py", script);
            ASSERT_EQ(std::system(("/usr/bin/python3 " + Path("sync.py") + " " + folder).c_str()), 0);
            return;
        }
    }

    void Press(Widget item)
    {
        ASSERT_NE(item, nullptr);
        if (XtIsSubclass(item, xmToggleButtonWidgetClass))
            XmToggleButtonSetState(item, !XmToggleButtonGetState(item), True);
        else
            XtCallCallbacks(item, XmNactivateCallback, nullptr);
        Settle();
    }

    // Saves the window's first part icon through its popup and chooser.
    std::string SaveFirstPart(ReadWinP& reading, const std::string& target)
    {
        std::vector<ReadIconC*> icons = reading.Icons();
        if (icons.empty())
            return "(no icon)";
        reading.PostPartMenu(icons[0]);
        XtUnmanageChild(reading.mimePU);
        XtCallCallbacks(reading.mimePUSavePB, XmNactivateCallback, nullptr);
        Settle();
        if (!reading.savePartWin)
            return "(no chooser)";
        XmTextFieldSetString(reading.savePartWin->SelectTF(), const_cast<char*>(target.c_str()));
        XtCallCallbacks(reading.savePartWin->OkPB(), XmNactivateCallback, nullptr);
        Settle();
        return Read(target);
    }
};

std::string CaseName(const ::testing::TestParamInfo<CaseC>& info)
{
    return info.param.name;
}

}  // namespace

TEST_P(HeldMessagesTest, AWindowAndAReplyOutliveTheReRead)
{
    const CaseC& c = GetParam();
    std::string folderName = MakeFolder(c.change);
    Start(SpoolMsg(1, "a@example.org", "in-box"));
    ASSERT_TRUE(win->OpenFolder(folderName.c_str()));
    FolderC* folder = FolderPrefs().GetFolder(folderName.c_str(), false);
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(priv->MakeCurrent(folder));
    Settle();
    ASSERT_EQ(folder->MsgCount(), 3u);
    MsgC* first = folder->MsgAt(0);
    app->DisplayMessage(first);
    Settle();
    ASSERT_GE(app->ReadWindows().Size(), 1u);
    auto* window = static_cast<ReadWinC*>(*app->ReadWindows()[0]);
    ReadWinP& reading = *window->Contents();
    ASSERT_EQ(window->Msg(), first);
    EXPECT_EQ(SaveFirstPart(reading, Path("before.bin")), attachment);
    Press(XtNameToWidget(window->Shell(), "*replyPB"));
    SendWinC* reply = nullptr;
    for (unsigned i = 0; i < app->SendWindows().Size(); ++i) {
        auto* candidate = static_cast<SendWinC*>(*app->SendWindows()[i]);
        if (candidate->IsShown())
            reply = candidate;
    }
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->Private()->referencedMessages.Size(), 1u);

    ChangeFolder(c.change);
    // A Unix or MMDF folder reads itself again at the check after the one
    // that saw the change.
    app->CheckMailNow();
    Settle();
    app->CheckMailNow();
    Settle();

    // Whatever the window and the reply hold is in the folder now.
    auto inFolder = [&](MsgC* message) {
        for (unsigned i = 0; i < folder->MsgCount(); ++i)
            if (folder->MsgAt(i) == message)
                return true;
        return false;
    };
    MsgListC& referenced = reply->Private()->referencedMessages;
    for (unsigned i = 0; i < referenced.Size(); ++i)
        EXPECT_TRUE(inFolder(referenced[i]));
    if (c.foundAgain) {
        ASSERT_NE(window->Msg(), nullptr);
        EXPECT_TRUE(inFolder(window->Msg()));
        EXPECT_TRUE(window->IsShown());
        StringC text;
        window->Msg()->GetSubject(text);
        EXPECT_STREQ(text.data, "held 1");
        EXPECT_NE(PlainText(reading.bodyText.get()).find("The text of one."), std::string::npos);
        EXPECT_EQ(referenced.Size(), 1u);
        EXPECT_EQ(SaveFirstPart(reading, Path("after.bin")), attachment);
    } else {
        EXPECT_TRUE(window->Msg() == nullptr || inFolder(window->Msg()));
        EXPECT_EQ(referenced.Size(), 0u);
    }

    // Every command of the window, on whatever it shows now.
    ReadWinP& p = reading;
    for (Widget item : {p.optHeadTB, p.optWrapTB, p.optHeadTB, p.optWrapTB, p.viewTB[1],
                        p.viewTB[0], p.fileNextPB, p.filePrevPB, p.fileDeletePB,
                        p.fileUndeletePB, p.filePrintPB, p.filePipePB})
        Press(item);
    if (p.printWin)
        p.printWin->Hide();
    if (p.pipeWin)
        p.pipeWin->Hide();
    Press(XtNameToWidget(window->Shell(), "*replyAllPB"));
    Press(p.fileClosePB);
    Settle();
}

INSTANTIATE_TEST_SUITE_P(ReReads, HeldMessagesTest, ::testing::ValuesIn(cases), CaseName);
