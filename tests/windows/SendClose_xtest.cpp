// Keeping a composition: the derived Fcc against a typed one, the
// auto-save timer (written once after a change, replaced whole, retried
// after a failure), the close with its question and dead letter, and a
// close that finds an external editor still running.
#include <gtest/gtest.h>

#include "tests/support/SendWinFixture.h"

#include "prefs/ConfirmPrefC.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SignalLoop.h"
#include "tests/support/StepUntil.h"

#include <Xm/MessageB.h>

#include <dirent.h>
#include <sys/stat.h>

namespace {

struct AnswerC {
    int answer = QUERY_OK;
    int asked = 0;
    const char* screenshot = nullptr;
};

int Answer(Widget, void* data)
{
    AnswerC* a = static_cast<AnswerC*>(data);
    a->asked++;
    if (a->screenshot) {
        Settle();
        SaveScreenshot(a->screenshot);
    }
    return a->answer;
}

// The names in a directory, hidden ones included.
std::vector<std::string> Names(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the event loop for about ms milliseconds, timers included.
void Pump(int ms)
{
    for (int waited = 0; waited < ms; waited += 20) {
        DispatchPendingSignals();
        while (XtAppPending(vekApp->context))
            XtAppProcessEvent(vekApp->context, XtIMAll);
        usleep(20000);
    }
}

class SendCloseTest : public SendWinTest {
protected:
    void SetUp() override
    {
        SendWinTest::SetUp();
        SetQueryResponder(Answer, &answer);
        MailPrefs().SetDeadLetterFile(Path("dead.letter").c_str());
        SendPrefs().SetAutoSaveDir(Path("comp").c_str());
        ConfirmPrefs().confirmCloseSend = true;
    }
    void TearDown() override
    {
        SendPrefs().composeAutoSave = false;
        SendWinTest::TearDown();
    }
    std::string AutoSaved(SendWinC* w) const
    {
        const StringC& name = w->Private()->autoSaveFile;
        return name.data ? name.data : "";
    }
    AnswerC answer;
};

TEST_F(SendCloseTest, TypedFccStaysUntilCleared)
{
    MailPrefs().fccType = 3;  // a folder per address
    MailPrefs().SetFccFolderDir(Path("f").c_str());
    SendWinC* w = NewWindow();
    w->Show();
    Field(w, HeaderRow::To)->SetString("ann@example.org, bob@example.org");
    EXPECT_EQ(Text(Field(w, HeaderRow::Fcc)),
              Path("f") + "/ann@example.org, " + Path("f") + "/bob@example.org");
    Field(w, HeaderRow::To)->SetString("cy@example.org");
    EXPECT_EQ(Text(Field(w, HeaderRow::Fcc)), Path("f") + "/cy@example.org");

    Field(w, HeaderRow::Fcc)->SetString("+mine");
    Field(w, HeaderRow::To)->SetString("dee@example.org");
    EXPECT_EQ(Text(Field(w, HeaderRow::Fcc)), "+mine");
    w->UpdateFcc();
    EXPECT_EQ(Text(Field(w, HeaderRow::Fcc)), "+mine");

    Field(w, HeaderRow::Fcc)->Clear();
    Field(w, HeaderRow::To)->SetString("eve@example.org");
    EXPECT_EQ(Text(Field(w, HeaderRow::Fcc)), Path("f") + "/eve@example.org");
    MailPrefs().fccType = 0;
}

// Written once an interval after a change, never while unchanged, always
// by replacing the file whole; a failed write is tried again at the next
// tick without a further change.
TEST_F(SendCloseTest, AutoSaveWritesChangesOnceAndRetries)
{
    SendPrefC& prefs = SendPrefs();
    prefs.composeAutoSave = true;
    prefs.composeAutoSaveRate = 1;
    // The directory cannot be made while a file stands in its place.
    Write("comp", "not a directory\n");
    SendWinC* w = NewWindow();
    w->Show();
    w->SetSubject("First draft");
    Pump(1300);
    EXPECT_EQ(AutoSaved(w), "");
    ASSERT_EQ(unlink(Path("comp").c_str()), 0);
    Pump(1100);
    std::string saved = AutoSaved(w);
    ASSERT_EQ(saved.rfind(Path("comp/comp."), 0), 0u) << saved;
    EXPECT_NE(ReadAll(saved).find("Subject: First draft"), std::string::npos);
    struct stat first;
    ASSERT_EQ(stat(saved.c_str(), &first), 0);
    EXPECT_EQ(first.st_mode & 0777, 0600u);

    Pump(1200);
    struct stat same;
    ASSERT_EQ(stat(saved.c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, first.st_ino);
    EXPECT_EQ(same.st_mtim.tv_nsec, first.st_mtim.tv_nsec);

    w->SetSubject("Second draft");
    Pump(1200);
    struct stat second;
    ASSERT_EQ(stat(saved.c_str(), &second), 0);
    EXPECT_NE(second.st_ino, first.st_ino);
    EXPECT_NE(ReadAll(saved).find("Subject: Second draft"), std::string::npos);
    EXPECT_EQ(Names(Path("comp")), std::vector<std::string>{saved.substr(Path("comp/").size())});
}

// One row per way of closing: whether the question comes, whether the
// window closes, whether the dead letter gets the composition and whether
// the auto-save file is gone afterwards.
TEST_F(SendCloseTest, CloseTable)
{
    struct CaseC {
        const char* what;
        bool confirm;
        bool change;
        SendKind kind;
        bool saveOnInterrupt;
        int reply;
        bool forced;
        bool asked, closed, deadLetter;
    } cases[] = {
        {"asked, OK", true, true, SendKind::New, true, QUERY_OK, false, true, true, true},
        {"asked, Cancel", true, true, SendKind::New, true, QUERY_CANCEL, false, true, false, false},
        {"no question", false, true, SendKind::New, true, QUERY_CANCEL, false, false, true, true},
        {"unchanged", true, false, SendKind::New, true, QUERY_CANCEL, false, false, true, false},
        {"no dead letter", true, true, SendKind::New, false, QUERY_OK, false, true, true, false},
        {"reply", true, true, SendKind::Reply, true, QUERY_OK, false, true, true, true},
        {"part edit", true, true, SendKind::PartEdit, true, QUERY_CANCEL, false, false, true,
         false},
        {"forced", true, true, SendKind::New, true, QUERY_CANCEL, true, false, true, true},
        {"forced part edit", true, true, SendKind::PartEdit, true, QUERY_CANCEL, true, false, true,
         true},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(Path("dead.letter").c_str());
        ConfirmPrefs().confirmCloseSend = c.confirm;
        MailPrefs().saveOnInterrupt = c.saveOnInterrupt;
        SendWinC* w = NewWindow(c.kind == SendKind::PartEdit ? c.kind : SendKind::New);
        if (c.kind == SendKind::Reply)
            w->Reply(Message("m1", "From: a@example.org\nSubject: Lunch\n\nNoon?\n"), false, false);
        else
            w->Show();
        if (c.change)
            w->SetBody("Words to keep\n");
        else
            w->modified = false;
        mkdir(Path("comp").c_str(), 0700);
        std::string autoSave = Write("comp/comp.case", "an earlier copy\n");
        w->SetAutoSaveFile(autoSave.c_str());
        answer = AnswerC();
        answer.answer = c.reply;
        if (&c == &cases[0])
            answer.screenshot = "confirm-close";

        EXPECT_EQ(w->Close(false, c.forced), c.closed);
        EXPECT_EQ(answer.asked > 0, c.asked);
        EXPECT_EQ(w->IsShown(), !c.closed);
        EXPECT_EQ(access(autoSave.c_str(), F_OK) == 0, !c.closed);
        std::string dead = ReadAll(Path("dead.letter"));
        EXPECT_EQ(dead.find("Words to keep") != std::string::npos, c.deadLetter) << dead;
        if (c.closed)
            EXPECT_EQ(w->Kind(), c.kind == SendKind::PartEdit ? c.kind : SendKind::New);
        else
            EXPECT_TRUE(w->Close(false, true));
    }
}

// A dead letter that cannot be written leaves an up-to-date auto-save copy
// that outlives the window and is named to the user; with no copy either,
// the window stays, unless the close is forced.
TEST_F(SendCloseTest, FailedDeadLetterKeepsACopy)
{
    MailPrefs().saveOnInterrupt = true;
    // A file stands where the dead letter's directory would be made.
    Write("no", "not a directory\n");
    MailPrefs().SetDeadLetterFile(Path("no/dead.letter").c_str());
    SendWinC* w = NewWindow();
    w->Show();
    w->SetSubject("Not lost");
    ASSERT_TRUE(w->Close(false, false));
    std::vector<std::string> kept = Names(Path("comp"));
    ASSERT_EQ(kept.size(), 1u);
    std::string copy = Path("comp/") + kept[0];
    EXPECT_EQ(kept[0].rfind("comp.", 0), 0u);
    EXPECT_NE(ReadAll(copy).find("Subject: Not lost"), std::string::npos);
    EXPECT_EQ(ResourceText(vekApp->messageDialog, XmNmessageString),
              "The composition could not be added to the dead letter file and was kept in " + copy +
                  ".");
    EXPECT_EQ(AutoSaved(w), "");

    // The window's next life does not touch the kept copy.
    w->Show();
    w->SetSubject("Nowhere to go");
    Write("blocked", "a file where the auto-save directory would be\n");
    SendPrefs().SetAutoSaveDir(Path("blocked/comp").c_str());
    EXPECT_FALSE(w->Close(false, false));
    EXPECT_TRUE(w->IsShown());
    EXPECT_TRUE(w->Close(false, true));
    EXPECT_FALSE(w->IsShown());
    EXPECT_NE(ReadAll(copy).find("Subject: Not lost"), std::string::npos);
}

// What the editor saved before the close reaches the dead letter; the
// editor's whole process group is ended and its file removed.
TEST_F(SendCloseTest, CloseWhileEditingKeepsTheEditorsText)
{
    MailPrefs().saveOnInterrupt = true;
    SendPrefs().editCommand = "printf '1s/^/EDITED /\\nw\\nq\\n' | ed -s $FILE; sleep 60";
    SendWinC* w = NewWindow();
    w->Show();
    w->SetBody("the first line\n");
    w->modified = false;
    SendWinP& p = *w->Private();
    XtCallCallbacks(p.fileEditPB, XmNactivateCallback, nullptr);
    ASSERT_GT(p.editPid, 0);
    int pid = p.editPid;
    std::string file = p.editFile.data;
    EXPECT_FALSE(XtIsSensitive(p.editPD));
    ASSERT_TRUE(StepUntil([&] { return ReadAll(file).find("EDITED") != std::string::npos; },
                          [] { usleep(20000); }));
    EXPECT_TRUE(w->Changed());

    answer.answer = QUERY_OK;
    ASSERT_TRUE(w->Close(false));
    EXPECT_EQ(answer.asked, 1);
    EXPECT_NE(ReadAll(Path("dead.letter")).find("EDITED the first line"), std::string::npos);
    EXPECT_EQ(access(file.c_str(), F_OK), -1);
    EXPECT_EQ(p.editPid, 0);
    EXPECT_TRUE(XtIsSensitive(p.editPD));
    // The late completion belongs to nobody and changes nothing.
    Pump(300);
    // Nothing of the group runs; an orphan may stay a zombie where the
    // machine's first process does not collect its children.
    EXPECT_EQ(CommandOutput("ps -o stat=,args= -g " + std::to_string(pid) + " | grep -v '^Z'"), "");
    w->Show();
    EXPECT_TRUE(XtIsSensitive(p.editPD));
}

}  // namespace
