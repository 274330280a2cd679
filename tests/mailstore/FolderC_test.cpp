/*
 * Exercises a mail folder from the outside: threading of rows, lookup by number, counts and row
 * lists, refusal of nested work, activation, label font and sort keys. The tests write small
 * message files, build a folder over them, and check rows, statuses or recorded calls. The folder
 * is either handed a ready list of messages cut from one file, or is a directory folder that
 * counts its own scans and new-mail checks. A host object plays the main window: it holds settings
 * such as the spool path and sort keys, so these are filled in before the folder is constructed.
 */
#include <gtest/gtest.h>

#include "foundation/RuleDictC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgC.h"
#include "mailstore/SortMgrC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"

#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

// A folder whose messages all lie in one file, one after another.
class OneFileFolder : public FolderC {
public:
    OneFileFolder(const std::string& file, const std::vector<long>& starts, long end)
        : FolderC(file.c_str(), FOLDER_UNIX, false)
    {
        for (size_t i = 0; i < starts.size(); ++i) {
            // A message ends where the next one starts, and the last ends at the given end. With
            // starts 0, 24, 46 the second message gets 46 - 24 = 22 bytes. The starts must
            // therefore be in ascending order.
            long next = i + 1 < starts.size() ? starts[i + 1] : end;
            auto* message = new FileMsgC(file.c_str(), starts[i], next - starts[i], false, this);
            message->SetNumber(static_cast<int>(i + 1));
            msgList->Append(message);
        }
        // The list is complete at this point, and Scan below reads nothing, so the folder has to
        // count as scanned from the start.
        scanned = true;
    }
    bool AddMsg(MsgC*) override { return false; }
    bool AddFile(HeaderC*, const char*) override { return false; }
    bool NewMail() override { return false; }
    bool Save() override { return false; }
    bool Scan() override { return true; }
};

class FolderTest : public StoreFiles {
protected:
    RowHost host;
};

}  // namespace

// 100,000 messages in 1,000 threads whose subjects differ in letter case
// and reply prefixes: every row follows the previous row of its thread,
// in folder order.
TEST_F(FolderTest, ThreadsOfALargeFolder)
{
    const int messages = 100000;
    const int threads = 1000;
    std::string text;
    std::vector<long> starts;
    for (int i = 0; i < messages; ++i) {
        starts.push_back(static_cast<long>(text.size()));
        // 7919 shares no factor with 1000, so any 1,000 consecutive messages touch every thread
        // once, and each thread gets 100 messages lying 1,000 apart. For example, message 0 is in
        // thread 0, message 1 in 919 and message 2 in 838. The largest product, about 792 million,
        // still fits an int.
        int thread = (i * 7919) % threads;
        std::string subject = (i % 3 == 0 ? "Re: " : "") +
                              std::string(i % 2 ? "Topic " : "TOPIC ") + std::to_string(thread);
        text += "Subject: " + subject + "\n\nx\n";
    }
    std::string file = Write("big", text);
    OneFileFolder folder(file, starts, static_cast<long>(text.size()));
    ASSERT_EQ(folder.MsgCount(), static_cast<unsigned>(messages));
    folder.CreateIcon();
    folder.CreateMsgItems();
    ASSERT_EQ(folder.ShownItems()->Size(), static_cast<unsigned>(messages));

    // Replays the folder in list order and remembers the latest row of each thread, which is what
    // the next message of that thread must point back to. The first message of a thread expects
    // null.
    std::map<int, TestRow*> lastOfThread;
    for (int i = 0; i < messages; ++i) {
        TestRow* row = RowOf(folder.MsgAt(static_cast<unsigned>(i))->Item());
        int thread = (i * 7919) % threads;
        auto last = lastOfThread.find(thread);
        TestRow* expected = last == lastOfThread.end() ? nullptr : last->second;
        // An assertion that ends the test, so that one broken link does not produce a failure for
        // each of the following messages.
        ASSERT_EQ(row->previous, expected) << "message " << i;
        lastOfThread[thread] = row;
    }
    for (const auto& entry : lastOfThread)
        EXPECT_EQ(entry.second->next, nullptr);
}

// A message added later joins the end of its thread; one without a
// subject threads with nothing.
TEST_F(FolderTest, LaterMessagesJoinTheirThread)
{
    std::string dirPath = Path("f");
    mkdir(dirPath.c_str(), 0700);
    Write("f/1", "Subject: plan\n\na\n");
    Write("f/2", "From: x\n\nno subject\n");
    Write("f/3", "Subject: RE: Plan\n\nb\n");
    TestFolder folder(dirPath);
    folder.CreateIcon();
    folder.Activate();
    ASSERT_TRUE(folder.active);
    // Written after activation, so only the new-mail check can bring these two in. The first
    // differs from "plan" by a counted reply prefix and by letter case, and must still match.
    Write("f/4", "Subject: re[2]: PLAN\n\nc\n");
    Write("f/5", "From: y\n\nnone either\n");
    ASSERT_TRUE(folder.NewMail());
    ASSERT_EQ(folder.MsgCount(), 5u);
    // Indexes count from zero, so row(3) belongs to f/4. The expected chain is f/1, f/3, f/4,
    // while f/2 and f/5 stay alone and are not tied to each other by their lack of a subject.
    auto row = [&folder](unsigned i) { return RowOf(folder.MsgAt(i)->Item()); };
    EXPECT_EQ(row(0)->next, row(2));
    EXPECT_EQ(row(2)->next, row(3));
    EXPECT_EQ(row(3)->previous, row(2));
    EXPECT_EQ(row(1)->next, nullptr);
    EXPECT_EQ(row(4)->previous, nullptr);
    EXPECT_EQ(folder.ShownItems()->Size(), 5u);
}

// The lookup by number is a table: it must follow every change of the list
// and of the numbers, or it hands out a message that left the folder.
TEST_F(FolderTest, FindMsgFollowsTheListAndTheNumbers)
{
    std::string file = Write("one", "Subject: a\n\nx\nSubject: b\n\ny\nSubject: c\n\nz\n");
    OneFileFolder folder(file, {0, 15, 30}, 45);
    MsgC* first = folder.MsgAt(0);
    MsgC* second = folder.MsgAt(1);
    MsgC* third = folder.MsgAt(2);
    EXPECT_EQ(folder.FindMsg(2), second);
    EXPECT_EQ(folder.FindMsg(4), nullptr);

    // The lookups above have already run, so a table filled then would still hold number 3 unless
    // renumbering makes it out of date.
    third->SetNumber(7);
    EXPECT_EQ(folder.FindMsg(3), nullptr);
    EXPECT_EQ(folder.FindMsg(7), third);

    // Remove takes the message off the list without destroying it; the pointer is used again
    // below.
    folder.msgList->Remove(second);
    EXPECT_EQ(folder.FindMsg(2), nullptr);
    // Back in the list under a number another message had: the first of
    // the two in list order is found.
    second->SetNumber(1);
    // The list now reads first (1), third (7), second (1), so the number 1 is held twice.
    folder.msgList->Append(second);
    EXPECT_EQ(folder.FindMsg(1), first);
    folder.msgList->Remove(first);
    EXPECT_EQ(folder.FindMsg(1), second);
    // Once off the list, the message is no longer the folder's to free, so the test does it.
    delete first;
}

// Counts and the row lists follow deletions and undeletions.
TEST_F(FolderTest, CountsAndRows)
{
    std::string dirPath = Path("f");
    mkdir(dirPath.c_str(), 0700);
    for (int i = 1; i <= 4; ++i)
        Write("f/" + std::to_string(i), "Subject: m" + std::to_string(i) + "\n\nbody\n");
    TestFolder folder(dirPath);
    folder.CreateIcon();
    folder.Activate();
    folder.MsgAt(0)->SetStatus(MSG_READ);
    folder.MsgAt(1)->ClearStatus(MSG_NEW);
    folder.MsgAt(2)->SetStatus(MSG_SAVED);
    folder.MsgAt(3)->SetStatus(MSG_DELETED);
    // The groups do not overlap: message 1 is read, message 2 is neither new nor read and so is
    // the one unread, message 3 is new and saved, and message 4 counts as deleted only. That also
    // makes message 3 the last new one.
    EXPECT_EQ(folder.NewMsgCount(), 1);
    EXPECT_EQ(folder.UnreadMsgCount(), 1);
    EXPECT_EQ(folder.SavedMsgCount(), 1);
    EXPECT_EQ(folder.DeletedMsgCount(), 1);
    EXPECT_EQ(folder.LastNewMsg(), folder.MsgAt(2));
    EXPECT_EQ(folder.FindMsg(3), folder.MsgAt(2));
    EXPECT_EQ(folder.FindMsg(9), nullptr);
    EXPECT_TRUE(folder.IsChanged());
    EXPECT_EQ(folder.ShownItems()->Size(), 3u);
    EXPECT_TRUE(folder.DeletedItems()->Includes(folder.MsgAt(3)->Item()));

    VItemListC rows;
    rows.Add(folder.MsgAt(0)->Item());
    rows.Add(folder.MsgAt(3)->Item());
    // The second row is already in the deleted list, so only the first moves: shown goes from 3 to
    // 2 and deleted from 1 to 2, with no duplicate.
    folder.ItemsDeleted(rows);
    EXPECT_EQ(folder.ShownItems()->Size(), 2u);
    EXPECT_EQ(folder.DeletedItems()->Size(), 2u);
    folder.MsgAt(3)->ClearStatus(MSG_DELETED);
    folder.ItemsUndeleted(rows);
    ASSERT_EQ(folder.ShownItems()->Size(), 4u);
    // Rows 1 and 4 have to return to the two ends of the list, not be appended after 2 and 3.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ((*folder.ShownItems())[i], folder.MsgAt(i)->Item()) << "sorted by number";
}

// A new-mail check or rescan that arrives while the folder is busy (from a
// nested event loop) does nothing; the next one works.
TEST_F(FolderTest, BusyFolderSkipsNestedChecks)
{
    std::string dirPath = Path("f");
    mkdir(dirPath.c_str(), 0700);
    Write("f/1", "Subject: a\n\na\n");
    TestFolder folder(dirPath);
    // Both start as true, so a false afterwards proves that the hook ran and that the calls were
    // refused.
    bool nestedRescan = true, nestedNewMail = true;
    folder.duringScan = [&] {
        nestedRescan = folder.Rescan();
        nestedNewMail = folder.NewMail();
    };
    ASSERT_TRUE(folder.Scan());
    EXPECT_FALSE(nestedRescan);
    EXPECT_FALSE(nestedNewMail);
    EXPECT_EQ(folder.scans, 1);
    EXPECT_EQ(folder.newMailChecks, 0);
    // Without this the rescan below would run the hook again and nest once more.
    folder.duringScan = nullptr;
    EXPECT_FALSE(folder.IsBusy());
    EXPECT_TRUE(folder.Rescan());
    EXPECT_EQ(folder.scans, 2);
}

TEST_F(FolderTest, NamesTypesAndPrint)
{
    host.spool = Path("inbox");
    TestFolder inBox(host.spool);
    // The same place spelled differently: the folder is not taken for the in-box unless its name
    // matches the spool path as written.
    TestFolder other(Path("./inbox"));
    EXPECT_TRUE(inBox.inBox);
    EXPECT_EQ(Str(inBox.label), "In-box");
    EXPECT_FALSE(other.inBox);
    EXPECT_TRUE(inBox.IsMh());
    EXPECT_TRUE(inBox < other || other < inBox);
    EXPECT_TRUE(inBox == inBox);
    other.writable = false;
    std::ostringstream out;
    other.Print(out);
    EXPECT_EQ(out.str(), "Folder: " + Path("./inbox") + " (MH) read-only\n");
}

namespace {

// A main window that records what the folder asks of its boxes.
class BoxHost : public RowHost {
public:
    void RemoveAllMsgItems() override { calls.push_back("clear"); }
    void ShowMsgItems(VItemListC& shown, VItemListC& deleted) override
    {
        calls.push_back("show " + std::to_string(shown.Size()) + "+" +
                        std::to_string(deleted.Size()));
    }
    void SelectedMsgItems(VItemListC& rows) override { rows.Add(selected); }
    void SelectMsgItems(VItemListC& rows) override
    {
        calls.push_back("select " + std::to_string(rows.Size()));
    }
    // A fixed value that is easy to recognise when the folder hands it back.
    int MsgBoxScrollPosition() override { return 42; }
    void SetMsgBoxScrollPosition(int position) override
    {
        calls.push_back("scroll " + std::to_string(position));
    }
    void SetFolderIconLabelTag(VItemC*, const char* tag) override { tags.push_back(tag); }
    // Hands out the member itself, so the folder's edits show up directly in sortKeys.
    RuleDictC* FolderSortKeys() override { return &sortKeys; }

    std::vector<std::string> calls;
    std::vector<std::string> tags;
    VItemC* selected = nullptr;
    RuleDictC sortKeys;
};

}  // namespace

// Hidden and shown again, a folder gets back its selection and scroll
// position; a second activation does nothing.
TEST_F(FolderTest, ActivationRestoresSelectionAndScroll)
{
    BoxHost box;
    std::string dirPath = Path("f");
    mkdir(dirPath.c_str(), 0700);
    Write("f/1", "Subject: a\n\na\n");
    Write("f/2", "Subject: b\n\nb\n");
    TestFolder folder(dirPath);
    folder.Activate();
    EXPECT_FALSE(folder.active) << "no icon, no activation";
    folder.CreateIcon();
    folder.Activate();
    ASSERT_TRUE(folder.active);
    folder.Activate();
    // Three activations, one scan: the first was refused for want of an icon and the third found
    // the folder already active.
    EXPECT_EQ(folder.scans, 1);
    // Chosen before the folder is hidden, while its rows are still the ones in the box.
    box.selected = folder.MsgAt(1)->Item();
    folder.Deactivate();
    EXPECT_FALSE(folder.active);
    box.calls.clear();
    folder.Activate();
    folder.RestoreScroll();
    // Showing a scanned folder again checks for new mail instead of scanning a second time.
    EXPECT_EQ(folder.newMailChecks, 1);
    EXPECT_EQ(box.calls, (std::vector<std::string>{"clear", "show 2+0", "select 1", "scroll 42"}));
}

// Without the folder status setting only SetChanged sets the label font.
TEST_F(FolderTest, LabelFontFollowsChanges)
{
    BoxHost box;
    FolderPrefC prefs;
    std::string dirPath = Path("f");
    mkdir(dirPath.c_str(), 0700);
    Write("f/1", "Subject: a\n\na\n");
    TestFolder folder(dirPath);
    folder.CreateIcon();
    ASSERT_TRUE(folder.Scan());
    folder.MsgAt(0)->SetStatus(MSG_FLAGGED);
    EXPECT_TRUE(box.tags.empty());
    folder.MsgAt(0)->SetStatus(MSG_READ);
    folder.SetChanged(false);
    // Flagging left the label alone; marking the message read made it bold, and SetChanged(false)
    // made it plain again.
    EXPECT_EQ(box.tags, (std::vector<std::string>{"bold", "plain"}));
    prefs.showFolderStatus = true;
    box.tags.clear();
    folder.MsgAt(0)->SetStatus(MSG_DELETED);
    EXPECT_EQ(box.tags.back(), "bold");
}

// A folder's own sort keys come from the per-folder setting and go back
// into it.
TEST_F(FolderTest, OwnSortKeys)
{
    BoxHost box;
    std::string name = Path("f");
    // A rule for another name comes first, so the folder has to find its own by matching, not by
    // position.
    box.sortKeys.Add(RegexC("other"), "DATE(D)");
    box.sortKeys.Add(RegexC(name.c_str()), "subject(d)");
    TestFolder folder(name);
    ASSERT_NE(folder.SortMgr(), nullptr);
    EXPECT_EQ(Str(folder.SortMgr()->text), "SUBJECT(D)");
    folder.SetSortMgr(new SortMgrC("number"));
    // The key is stored in normal form: upper case, with ascending order filled in when none was
    // given. It replaces the value of the existing rule at index 1.
    EXPECT_EQ(Str(box.sortKeys[1]->value), "NUMBER(A)");
    // Null drops the folder's own rule from the setting and leaves the one for the other name.
    folder.SetSortMgr(nullptr);
    EXPECT_EQ(box.sortKeys.Size(), 1u);
    EXPECT_EQ(folder.SortMgr(), nullptr);
    folder.SetSortKeys("date");
    EXPECT_EQ(Str(folder.SortMgr()->text), "DATE(A)");
}
