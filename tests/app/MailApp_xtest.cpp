// The application object in the test process on its private X server: the
// walks over the message list, the mail check's re-entry guard and restart
// rule, and new mail in the in-box (the announcement, the alert command,
// automatic filing).  Each case starts the program once with its own home,
// spool and resource file.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include <gtest/gtest.h>

#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "app/MailAppPrivC.h"
#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/UnixFolderC.h"
#include "prefs/AutoFilePrefC.h"
#include "prefs/GeneralPrefC.h"
#include "tests/support/MailAppFixture.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"

#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

// Builds one mbox message whose id, body and seconds digit come from n. A null from or status
// leaves that header out, and a message without Status counts as new in these tests. Text in extra
// must be whole header lines, each ending in a newline, because it goes in just before the blank
// line that ends the headers.
std::string Msg(int n, const char* from, const char* subject, const char* status,
                const char* extra = "")
{
    // The remainder keeps the seconds to one digit, so n = 81 gives 10:00:01. Messages 1 and 81
    // then share a time and differ in their Message-Id.
    std::string text = "From sender@example.org Mon Dec 14 10:00:0" + std::to_string(n % 10) +
                       " 2026\n";
    if (from)
        text += std::string("From: ") + from + "\n";
    text += std::string("Subject: ") + subject + "\n";
    text += "Date: Mon, 14 Dec 2026 10:00:0" + std::to_string(n % 10) + " +0000\n";
    text += "Message-Id: <w" + std::to_string(n) + "@example.org>\n";
    if (status)
        text += std::string("Status: ") + status + "\n";
    text += extra;
    // The first newline closes the headers. The blank line at the end sets the message apart from
    // the next "From " line, so results can be joined with + or appended to the spool as they are.
    text += "\nBody " + std::to_string(n) + ".\n\n";
    return text;
}

class MailAppTest : public MailAppFixture {
protected:
    MailAppTest() : MailAppFixture("mailapp")
    {
        // Both fields are set in the constructor so that they hold before Start runs. A test that
        // wants another value must set it before its own call of Start, as the scrolling test
        // does.
        suiteLines = "";
        programDefaults = false;
    }

    // Counts the names in the test's tmp directory that do not begin with a dot, which leaves out
    // "." and "..". A directory that cannot be opened gives 0 too, so 0 does not tell an empty
    // directory from a missing one.
    int TmpEntries() const
    {
        int count = 0;
        if (DIR* stream = opendir(Path("tmp").c_str())) {
            while (dirent* entry = readdir(stream))
                if (entry->d_name[0] != '.')
                    count++;
            closedir(stream);
        }
        return count;
    }

    std::string InfoLine() const
    {
        // Motif hands back a fresh copy of the text, which the caller must release with XtFree. It
        // is copied into the string first, and XtFree accepts a null pointer.
        char* text = XmTextFieldGetString(app->MainWin()->InfoMsg());
        std::string result = text ? text : "";
        XtFree(text);
        return result;
    }
};

// ---- The walks.

class WalkTest : public MailAppTest {
protected:
    // Sets up six rows for the walks: 2 and 4 are unread, 4 has no sender, 3 matches 1 in sender
    // and subject apart from case and "Re:", and 5 matches 2 in the same way apart from "Re:". The
    // expected numbers in the tests depend on this order.
    void SetUp() override
    {
        MailAppTest::SetUp();
        Start(Msg(1, "a@example.org", "Alpha", "RO") + Msg(2, "b@example.org", "Beta", nullptr) +
              Msg(3, "A@EXAMPLE.ORG", "Re: alpha", "RO") + Msg(4, nullptr, "Gamma", nullptr) +
              Msg(5, "b@example.org", "beta", "RO") + Msg(6, "c@example.org", "Delta", "RO"));
        ASSERT_EQ(app->InBox()->MsgCount(), 6u);
        // Index 4 is message 5. Marking it deleted keeps its row, as the next check confirms, so
        // the walks really have to step over it.
        InBoxMsg(4)->SetDeleted();
        ASSERT_EQ(app->MainWin()->MsgVBox()->DisplayedItems().Size(), 6u);
    }
    // Takes message numbers counted from 1, as given to Msg, and maps 0 to null. The table can
    // therefore write "no message" as 0.
    MsgC* M(int n) const { return n ? InBoxMsg(static_cast<unsigned>(n - 1)) : nullptr; }
};

TEST_F(WalkTest, EveryWalkOverTheDisplayedRows)
{
    MainWinC* w = app->MainWin();
    using WalkFn = MsgC* (MainWinC::*)(MsgC*);
    // Each row names a walk, its start and its expected end. Deletion matters to some walks and
    // not to others: NextMsg goes from 4 to 6 past the deleted 5, while NextSenderMsg goes from 2
    // to that same 5.
    const struct {
        const char* name;
        WalkFn walk;
        int from;
        int to;  // 0: none
    } cases[] = {
        {"next", &MainWinC::NextMsg, 1, 2},
        {"next skips deleted", &MainWinC::NextMsg, 4, 6},
        {"next from the last", &MainWinC::NextMsg, 6, 0},
        {"previous", &MainWinC::PrevMsg, 6, 4},
        {"previous from the first", &MainWinC::PrevMsg, 1, 0},
        {"next unread", &MainWinC::NextUnreadMsg, 2, 4},
        {"no unread after", &MainWinC::NextUnreadMsg, 4, 0},
        {"previous unread", &MainWinC::PrevUnreadMsg, 6, 4},
        {"next sender, case ignored", &MainWinC::NextSenderMsg, 1, 3},
        {"previous sender", &MainWinC::PrevSenderMsg, 3, 1},
        {"next sender takes a deleted one", &MainWinC::NextSenderMsg, 2, 5},
        {"no sender", &MainWinC::NextSenderMsg, 4, 0},
        {"previous without sender", &MainWinC::PrevSenderMsg, 4, 0},
        {"next subject", &MainWinC::NextSubjectMsg, 1, 3},
        {"previous subject", &MainWinC::PrevSubjectMsg, 5, 2},
        {"no later subject", &MainWinC::NextSubjectMsg, 6, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ((w->*c.walk)(M(c.from)), M(c.to)) << c.name;

    // A viewed message is passed over; viewing made it read.
    M(2)->SetViewed();
    // These checks must follow the table, which still needs message 2 unviewed: there NextMsg went
    // from 1 to 2, and now it goes on to 3. The unread walk likewise passes 2 and reaches 4.
    EXPECT_EQ(w->NextMsg(M(1)), M(3));
    EXPECT_EQ(w->NextUnreadMsg(M(1)), M(4));
}

// Covers the two cases where a walk does not run over all displayed rows: when it is limited to
// the selection, and when the message belongs to a folder that is not on show.
TEST_F(WalkTest, TheSelectionOrTheFolderWhenItIsNotShown)
{
    MainWinC* w = app->MainWin();
    VItemListC picked;
    picked.Add(M(2)->Item());
    picked.Add(M(6)->Item());
    w->MsgVBox()->SelectItemsOnly(picked);
    w->SetWalkSelection(true);
    // Messages 3 and 4 lie between and are not deleted, so reaching 6 shows that the walk keeps to
    // the two selected rows.
    EXPECT_EQ(w->NextMsg(M(2)), M(6));
    EXPECT_EQ(w->NextMsg(M(1)), nullptr);  // its row is not in the selection
    // Turned off again so that the selection has no part in the folder walks below.
    w->SetWalkSelection(false);

    Write("other", Msg(1, "x@example.org", "One", "RO") + Msg(2, "y@example.org", "Two", "RO") +
                       Msg(3, "X@example.org", "Three", "RO"));
    ASSERT_TRUE(w->OpenFolder(Path("other").c_str()));
    FolderC* other = FolderPrefs().GetFolder(Path("other").c_str(), false);
    ASSERT_NE(other, nullptr);
    // Opening the folder may already have scanned it, so Scan is called just when the flag is
    // still unset. MsgAt needs the messages to be there.
    ASSERT_TRUE(other->scanned || other->Scan());
    // If this folder were the active one, its messages would have rows and the walks below would
    // not exercise the fallback to the folder's own order.
    ASSERT_FALSE(other->active);
    EXPECT_EQ(w->NextMsg(other->MsgAt(0)), other->MsgAt(1));
    EXPECT_EQ(w->NextSenderMsg(other->MsgAt(0)), other->MsgAt(2));
    EXPECT_EQ(w->PrevMsg(other->MsgAt(0)), nullptr);
}

TEST_F(MailAppTest, AnEmptyInBoxShowsNoMail)
{
    Start("", "Quorvel*checkInterval:\t0\n");
    char* iconName = nullptr;
    Pixmap icon = 0;
    XtVaGetValues(app->MainWin()->Shell(), XmNiconName, &iconName, XmNiconPixmap, &icon, nullptr);
    EXPECT_STREQ(iconName, "Quorvel: In-Box (0 messages)");
    ASSERT_NE(app->MainWin()->Priv()->noMailPixmap, nullptr);
    // Comparing with both pictures also proves that they are different pixmaps. Equality alone
    // would hold even if one pixmap served for both states.
    EXPECT_EQ(icon, app->MainWin()->Priv()->noMailPixmap->Reg());
    EXPECT_NE(icon, app->MainWin()->Priv()->newMailPixmap->Reg());
}

// A start whose in-box has its index from an earlier one: the index is
// written by a scan in a child before the application starts.
class IndexedStartTest : public MailAppTest {
protected:
    // The scan runs in a forked child, so the folder object and whatever it changes in memory
    // vanish with that process. What reaches the application is the files on disk. The child
    // leaves through _exit, which skips the exit handlers and buffered output inherited from the
    // test process.
    void BeforeApplication() override
    {
        pid_t child = fork();
        if (child == 0) {
            UnixFolderC folder(Path("spool").c_str(), false);
            _exit(folder.Scan() ? 0 : 1);
        }
        // The starting value does not read as a normal exit, so a failed waitpid leaves
        // indexWritten false.
        int status = -1;
        waitpid(child, &status, 0);
        indexWritten = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Starts with a read message and a second one of that status; the
    // in-box's icon shows the new-mail mark exactly when the second is
    // new, in its pictures and, with the folders' status shown, its label.
    void ExpectIconAtStart(const char* secondStatus, bool newMail)
    {
        Start(Msg(1, "a@example.org", "One", "RO") + Msg(2, "b@example.org", "Two", secondStatus),
              "Quorvel*checkInterval:\t0\nQuorvel*showFolderStatus:\tTrue\n");
        // Without the index the start would be an ordinary first one, and the icon checks would
        // say nothing about the case meant here.
        ASSERT_TRUE(indexWritten);
        FolderC* inBox = app->InBox();
        ASSERT_NE(inBox->icon, nullptr);
        ASSERT_EQ(inBox->HasNewMsgs(), newMail);
        // Gives 2 without new mail and 3 with it. The large and small picture sets are both looked
        // up with this one number.
        unsigned picture = 2 + (newMail ? 1 : 0);  // the in-box, open
        EXPECT_EQ(inBox->icon->LargeXpm(), FolderPrefs().LargePicture(picture));
        EXPECT_EQ(inBox->icon->SmallXpm(), FolderPrefs().SmallPicture(picture));
        EXPECT_STREQ(inBox->icon->LabelTag(), newMail ? "italic" : "plain");
    }

    // Starts false, so the check after Start also fails if the hook was not run at all.
    bool indexWritten = false;
};

TEST_F(IndexedStartTest, TheInBoxIconShowsNoNewMailWhenAllIsRead)
{
    ExpectIconAtStart("RO", false);
}

TEST_F(IndexedStartTest, TheInBoxIconShowsNewMail)
{
    ExpectIconAtStart(nullptr, true);
}

// The managed "recentPB" buttons of a recent-folder pulldown, by label.
std::vector<std::string> ManagedLabels(Widget menu)
{
    // The array belongs to the menu widget and must not be freed. It is read at once, before
    // anything can change the menu.
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(menu, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<std::string> labels;
    for (Cardinal i = 0; i < count; i++) {
        // Unmanaged buttons still exist as children but are not shown, so counting them would
        // report entries the user cannot see.
        if (!XtIsManaged(children[i]))
            continue;
        XmString label = nullptr;
        // Motif returns a copy of the label here, and XmStringGetLtoR allocates the text as well.
        // Each has its own release call below: XtFree for the text, XmStringFree for the label.
        XtVaGetValues(children[i], XmNlabelString, &label, nullptr);
        char* text = nullptr;
        if (label && XmStringGetLtoR(label, XmFONTLIST_DEFAULT_TAG, &text) && text) {
            labels.push_back(text);
            XtFree(text);
        }
        if (label)
            XmStringFree(label);
    }
    return labels;
}

TEST_F(MailAppTest, ARecentListThatShrinksLeavesNoStaleButtons)
{
    Start(Msg(1, "a@example.org", "One", "RO"), "Quorvel*checkInterval:\t0\n");
    GeneralPrefC& general = GeneralPrefs();
    // The limit is set before the adds so that all three names fit. The newest comes first, so
    // adding a, b, c must show c, b, a.
    general.recentFolderCount = 3;
    for (const char* name : {"/f/a", "/f/b", "/f/c"})
        general.AddRecentFolder(name);
    MainWinP* priv = app->MainWin()->Priv();
    const std::vector<std::string> three = {"/f/c", "/f/b", "/f/a"};
    EXPECT_EQ(ManagedLabels(priv->folderOpenRecentPD), three);
    EXPECT_EQ(ManagedLabels(priv->msgSaveRecentPD), three);
    // With room for one name, the next add must leave just /f/d managed. The buttons that showed
    // the three older names have to disappear from the menus.
    general.recentFolderCount = 1;
    general.AddRecentFolder("/f/d");
    const std::vector<std::string> one = {"/f/d"};
    EXPECT_EQ(ManagedLabels(priv->folderOpenRecentPD), one);
    EXPECT_EQ(ManagedLabels(priv->msgPUSaveRecentPD), one);
}

// ---- The mail check.

// Appends a message to the spool and asks for a check while the check that
// reported new mail still runs.
class ReenteringHost : public StoreAppHostC {
public:
    // Installs itself as the store's host and keeps the one it replaces, which the destructor puts
    // back. Objects of this class must therefore be destroyed in the reverse order of their
    // creation.
    explicit ReenteringHost(const std::string& spool) : spool(spool)
    {
        previous = SetStoreAppHost(this);
    }
    ~ReenteringHost() override { SetStoreAppHost(previous); }
    // Asks for the nested check on the first call alone; without that limit, a check that did run
    // nested could call back here again and again. Each call is then passed to the previous host,
    // so the application still handles the new mail.
    void NewMail(FolderC* folder) override
    {
        calls++;
        if (calls == 1) {
            // The temporary stream is closed at the end of this statement, so the late message is
            // in the spool before the nested check is asked for. Had that check run, it would have
            // found it.
            std::ofstream(spool, std::ios::app) << Msg(9, "late@example.org", "Late", nullptr);
            mailApp->CheckMailNow();
        }
        if (previous)
            previous->NewMail(folder);
    }
    int calls = 0;

private:
    std::string spool;
    StoreAppHostC* previous = nullptr;
};

TEST_F(MailAppTest, ACheckAskedForDuringACheckWaitsForTheNextOne)
{
    Start(Msg(1, "a@example.org", "One", "RO"), "Quorvel*checkInterval:\t60\n");
    {
        // The inner block removes the host before the test ends, while the application is still
        // there.
        ReenteringHost host(Path("spool"));
        std::ofstream(Path("spool"), std::ios::app) << Msg(2, "b@example.org", "Two", nullptr);
        app->CheckMailNow();
        // The first check finds message 2 and calls the host, whose request for another check is
        // turned away. Hence one call and two messages, although the spool already holds three.
        EXPECT_EQ(host.calls, 1);
        EXPECT_EQ(app->InBox()->MsgCount(), 2u);
        EXPECT_NE(app->Priv()->mailTimer, 0u);
        // With the first check finished, this one picks up the late message: the second call to
        // the host and the third message in the folder.
        app->CheckMailNow();
        EXPECT_EQ(host.calls, 2);
    }
    EXPECT_EQ(app->InBox()->MsgCount(), 3u);
}

TEST_F(MailAppTest, RestartRule)
{
    Start(Msg(1, "a@example.org", "One", "RO"), "Quorvel*checkInterval:\t60\n");
    MailAppPrivC* priv = app->Priv();
    time_t now = time(nullptr);
    // Ten seconds is less than the interval of 60, so the restart makes no check and the recorded
    // time stays put.
    priv->lastMailCheck = now - 10;
    app->RestartMailTimer(false);
    EXPECT_EQ(priv->lastMailCheck, now - 10);
    // Seventy seconds is past the interval, so the restart checks at once and records a new time.
    // The comparison allows for a later value because the clock may have moved on since now was
    // read.
    priv->lastMailCheck = now - 70;
    app->RestartMailTimer(false);
    EXPECT_GE(priv->lastMailCheck, now);
    // Forced: no check now, the next one a whole interval away.
    priv->lastMailCheck = now - 70;
    app->RestartMailTimer(true);
    EXPECT_EQ(priv->lastMailCheck, now - 70);
    EXPECT_NE(priv->mailTimer, 0u);
}

TEST_F(MailAppTest, AnIntervalOfZeroChecksOnceAtStartAndNeverAgain)
{
    Start(Msg(1, "a@example.org", "One", "RO"), "Quorvel*checkInterval:\t0\n");
    MailAppPrivC* priv = app->Priv();
    EXPECT_NE(priv->lastMailCheck, 0);
    EXPECT_EQ(priv->mailTimer, 0u);
    // A time this far back would be overdue under any ordinary interval, and a check would
    // overwrite it. Finding it unchanged after both kinds of restart shows that neither one
    // checked.
    priv->lastMailCheck = 1;
    app->RestartMailTimer(false);
    app->RestartMailTimer(true);
    EXPECT_EQ(priv->lastMailCheck, 1);
    EXPECT_EQ(priv->mailTimer, 0u);
}

// ---- New mail.

TEST_F(MailAppTest, TheNewestMessageIsAnnouncedOnce)
{
    // The message is new at the start, so the check made during the start announces it. The
    // interval of 0 sets no timer, which leaves every later check to the test.
    Start(Msg(1, "Ann <ann@example.org>", "Hello", nullptr), "Quorvel*checkInterval:\t0\n");
    EXPECT_EQ(InfoLine(), "New mail from Ann: Hello");
    EXPECT_TRUE(InBoxMsg(0)->IsAnnounced());
    // Emptying the line first makes a repeat visible: if either NewMail call below announced the
    // message again, the line would no longer be empty.
    app->Broadcast("");
    app->MainWin()->NewMail(app->InBox());
    app->MainWin()->NewMail(app->InBox());
    EXPECT_EQ(InfoLine(), "");
    std::ofstream(Path("spool"), std::ios::app) << Msg(2, "Bo <bo@example.org>", "Again", nullptr);
    app->CheckMailNow();
    EXPECT_EQ(InfoLine(), "New mail from Bo: Again");
}

// New mail below the rows in sight is scrolled into view, as "Scroll to
// new messages" asks.
TEST_F(MailAppTest, NewMailBelowTheVisibleRowsIsScrolledIntoView)
{
    std::string old;
    for (int n = 1; n <= 80; n++)
        old += Msg(n, "a@example.org", "Old", "RO");
    // The window's own size, a list of many rows.
    programDefaults = true;
    Start(old, "Quorvel*checkInterval:\t0\nQuorvel*scrollToNew:\tTrue\n");
    VBoxC* box = app->MainWin()->MsgVBox();
    FieldViewC* view = app->MainWin()->FieldView();
    // Puts the list at its top, so that the new row at the bottom has to be scrolled to.
    box->CurrentView()->ShowItem(box->DisplayedItems()[0]);
    Settle();
    // Makes sure the test can fail: the last old row must begin below the visible area. If all 80
    // rows fitted, the new one would be in sight without any scrolling.
    ASSERT_GT(view->RowRect(box->DisplayedItems()[79]).y1, box->ScrollY() + box->VisibleRect().ht);
    std::ofstream(Path("spool"), std::ios::app) << Msg(81, "b@example.org", "New", nullptr);
    app->CheckMailNow();
    Settle();
    ASSERT_EQ(box->DisplayedItems().Size(), 81u);
    // Index 80 is message 81. Both its edges must lie between the scroll position and that
    // position plus the visible height, so a row cut off at the bottom does not pass.
    RectC row = view->RowRect(box->DisplayedItems()[80]);
    EXPECT_GE(row.y1, box->ScrollY());
    EXPECT_LE(row.y2, box->ScrollY() + box->VisibleRect().ht) << "scrolled to " << box->ScrollY();
}

// A hostile subject of 300,000 characters: its row and the message line
// draw it (a text request that long would end the connection), and the
// line holds it whole.
TEST_F(MailAppTest, AHugeSubjectIsShownAndAnnounced)
{
    const std::string subject(300000, 'x');
    Start(Msg(1, "Ann <ann@example.org>", subject.c_str(), nullptr), "Quorvel*checkInterval:\t0\n");
    Settle();
    EXPECT_EQ(InfoLine(), "New mail from Ann: " + subject);
}

TEST_F(MailAppTest, TheAlertCommandGetsOneFileForTwoPlaceholdersAndItGoes)
{
    // The rule is a header pattern, a tab, "::" and a command. Since cat is given %m twice, the
    // output is the message file written twice over.
    Start(Msg(1, "ann@example.org", "Old", "RO"),
          "Quorvel*checkInterval:\t0\nQuorvel*alerts:\tSubject: ring\t:: cat %m %m > " +
              Path("twice") + ";\n");
    std::ofstream(Path("spool"), std::ios::app) << Msg(2, "bo@example.org", "ring me", nullptr);
    app->CheckMailNow();
    // Both conditions are needed. The tmp directory may also be empty before the command has
    // begun, and output alone does not show that the message file was removed.
    ASSERT_TRUE(RunUntil([&] { return TmpEntries() == 0 && Read(Path("twice")).size() > 0; }));
    std::string twice = Read(Path("twice"));
    // If both placeholders named the same file, the output has an even length and two equal
    // halves: a file of 300 bytes would give 600, with the second copy starting at 300.
    ASSERT_EQ(twice.size() % 2, 0u);
    EXPECT_EQ(twice.substr(0, twice.size() / 2), twice.substr(twice.size() / 2));
    EXPECT_NE(twice.find("Subject: ring me"), std::string::npos);
}

TEST_F(MailAppTest, WithoutAMatchingAlertRuleNothingRuns)
{
    Start(Msg(1, "ann@example.org", "Old", "RO"),
          "Quorvel*checkInterval:\t0\nQuorvel*alerts:\tSubject: never\t:: touch " + Path("ran") +
              ";\n");
    std::ofstream(Path("spool"), std::ios::app) << Msg(2, "bo@example.org", "plain", nullptr);
    app->CheckMailNow();
    // The condition is never true, so this runs until its time limit. That gives a command started
    // by mistake the time to leave a trace before the checks.
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(TmpEntries(), 0);
    EXPECT_EQ(access(Path("ran").c_str(), F_OK), -1);
}

TEST_F(MailAppTest, FilingTakesUnreadMessagesButNotReadOrPartialOnes)
{
    const char* partial =
        "Content-Type: message/partial; id=\"p1@example.org\"; number=1; total=2\n";
    // All four subjects match the rule, so the outcome depends on status and type alone. Message 2
    // has status "O", which is old but unread and so must be filed; the filing takes place during
    // the start.
    Start(Msg(1, "a@example.org", "fileme read", "RO") +
              Msg(2, "b@example.org", "fileme old", "O") +
              Msg(3, "c@example.org", "fileme new", nullptr) +
              Msg(4, "d@example.org", "fileme piece", nullptr, partial),
          "Quorvel*checkInterval:\t0\nQuorvel*automaticFilingRules:\tSubject: fileme\t:: " +
              Path("filed") + ";\n");
    std::string filed = Read(Path("filed"));
    EXPECT_EQ(filed.find("fileme read"), std::string::npos);
    EXPECT_NE(filed.find("fileme old"), std::string::npos);
    EXPECT_NE(filed.find("fileme new"), std::string::npos);
    EXPECT_EQ(filed.find("fileme piece"), std::string::npos);
    // A filed message is marked deleted and stays in the list, so the indexes 0 to 3 still stand
    // for messages 1 to 4.
    EXPECT_FALSE(InBoxMsg(0)->IsDeleted());
    EXPECT_TRUE(InBoxMsg(1)->IsDeleted());
    EXPECT_TRUE(InBoxMsg(2)->IsDeleted());
    EXPECT_FALSE(InBoxMsg(3)->IsDeleted());
}

TEST_F(MailAppTest, ArrivalsAreFiledAfterTheFirstPassAndAfterASave)
{
    Start(Msg(1, "a@example.org", "fileme first", nullptr) +
              Msg(2, "b@example.org", "keep", nullptr),
          "Quorvel*checkInterval:\t0\nQuorvel*automaticFilingRules:\tSubject: fileme\t:: " +
              Path("filed") + ";\n");
    std::ofstream(Path("spool"), std::ios::app) << Msg(3, "c@example.org", "fileme second", nullptr);
    app->CheckMailNow();
    ASSERT_EQ(app->InBox()->MsgCount(), 3u);
    EXPECT_TRUE(InBoxMsg(2)->IsDeleted());
    // The save drops the filed messages from the list; what arrives next is
    // still offered to the rules.
    ASSERT_TRUE(app->InBox()->Save());
    // Messages 1 and 3 were filed and go with the save, which leaves "keep" at index 0. The next
    // arrival gets index 1, lower than the three messages seen before, so a count remembered from
    // before the save would pass it over.
    ASSERT_EQ(app->InBox()->MsgCount(), 1u);
    std::ofstream(Path("spool"), std::ios::app) << Msg(4, "d@example.org", "fileme third", nullptr);
    app->CheckMailNow();
    ASSERT_EQ(app->InBox()->MsgCount(), 2u);
    EXPECT_FALSE(InBoxMsg(0)->IsDeleted());
    EXPECT_TRUE(InBoxMsg(1)->IsDeleted());
    std::string filed = Read(Path("filed"));
    for (const char* subject : {"fileme first", "fileme second", "fileme third"})
        EXPECT_NE(filed.find(subject), std::string::npos) << subject;
    EXPECT_EQ(filed.find("keep"), std::string::npos);
}

// Each pass offers only what arrived since the last, yet a rule the user
// adds in between still sees every unread message, as does a message
// whose folder could not be opened at the pass before.
TEST_F(MailAppTest, ArrivalsAfterTheRulesChangeOfferEveryUnreadMessageAgain)
{
    Start(Msg(1, "a@example.org", "later", nullptr) + Msg(2, "b@example.org", "keep", nullptr),
          "Quorvel*checkInterval:\t0\nQuorvel*automaticFilingRules:\tSubject: fileme\t:: " +
              Path("filed") + ";\n");
    // A pass under the first rule alone, which neither message matches. Message 1 has thus been
    // offered once before the rule for it exists.
    app->CheckMailNow();
    EXPECT_FALSE(InBoxMsg(0)->IsDeleted());
    AutoFilePrefs().rules.Add(RegexC("Subject: later"), StringC(Path("later").c_str()));
    // A file where the folder's directory should be: the folder cannot be made.
    std::ofstream(Path("blocker")) << "not a directory\n";
    AutoFilePrefs().rules.Add(RegexC("Subject: retry"), StringC(Path("blocker/retry").c_str()));
    std::ofstream(Path("spool"), std::ios::app) << Msg(3, "c@example.org", "retry", nullptr);
    app->CheckMailNow();
    ASSERT_EQ(app->InBox()->MsgCount(), 3u);
    // Message 1 did not arrive in this check, so its filing shows that the changed rules were
    // applied to older unread mail. Message 3 matches a rule but its folder cannot be made, so it
    // must stay undeleted or it would be lost.
    EXPECT_TRUE(InBoxMsg(0)->IsDeleted());
    EXPECT_FALSE(InBoxMsg(1)->IsDeleted());
    EXPECT_FALSE(InBoxMsg(2)->IsDeleted());
    EXPECT_NE(Read(Path("later")).find("Subject: later"), std::string::npos);

    // Replacing the file with a directory makes the target possible. The rules stay as they are,
    // so the next pass has just the earlier failure as a reason to offer message 3 again.
    ASSERT_EQ(unlink(Path("blocker").c_str()), 0);
    ASSERT_EQ(mkdir(Path("blocker").c_str(), 0700), 0);
    std::ofstream(Path("spool"), std::ios::app) << Msg(4, "d@example.org", "keep", nullptr);
    app->CheckMailNow();
    ASSERT_EQ(app->InBox()->MsgCount(), 4u);
    // The arrival of message 4 sets off the pass that files message 3. No save came between, so
    // the indexes are unchanged.
    EXPECT_TRUE(InBoxMsg(2)->IsDeleted());
    EXPECT_FALSE(InBoxMsg(3)->IsDeleted());
    EXPECT_NE(Read(Path("blocker/retry")).find("Subject: retry"), std::string::npos);
}

// Filing into the in-box itself would append a copy to the spool and mark the original deleted,
// and the copy would match the rule again at the next check.
TEST_F(MailAppTest, AFilingRuleNamingTheInBoxAddsNothing)
{
    std::string spool = Msg(1, "a@example.org", "loop", nullptr);
    Start(spool, "Quorvel*checkInterval:\t0\nQuorvel*automaticFilingRules:\tSubject: loop\t:: " +
                     Path("spool") + ";\n");
    // A second check, which would find a copy added during the start. The spool must then still
    // equal the starting text byte for byte, with its one message not marked deleted.
    app->CheckMailNow();
    EXPECT_EQ(Read(Path("spool")), spool);
    EXPECT_EQ(app->InBox()->MsgCount(), 1u);
    EXPECT_FALSE(InBoxMsg(0)->IsDeleted());
}

}  // namespace
