// The counts a folder keeps of its messages' status words stay equal to a
// full recount through every way a word changes, a message arrives or
// leaves, or the folder is read again.
#include "mailstore/MhFolderC.h"
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/StatusRecount.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Builds one complete message for a "From " separated file: Msg(12, "RO") gets the time 10:00:02,
// since n % 10 keeps the seconds to two digits, and a "Status: RO" line. With a null status the
// line is left out, which is how a New message is stored. The closing empty line lets results be
// joined into one folder file.
std::string Msg(int n, const char* status = nullptr)
{
    std::string id = std::to_string(n);
    std::string text = "From sender" + id + "@example.org Mon Jan 25 10:00:0" +
                       std::to_string(n % 10) + " 1999\nFrom: sender" + id +
                       "@example.org\nSubject: message " + id + "\nMessage-ID: <" + id +
                       "@example.org>\n";
    if (status)
        text += std::string("Status: ") + status + "\n";
    return text + "\nBody " + id + "\n\n";
}

class StatusCountsTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.home = dir;
    }

    // Runs the steps in order, comparing the kept counts with a recount
    // after each.
    void Expect(FolderC& folder,
                const std::vector<std::pair<const char*, std::function<void()>>>& steps)
    {
        // An ASSERT inside a step returns from that step's lambda only, so the comparison and the
        // later steps still run after it fails.
        for (const auto& [name, step] : steps) {
            step();
            StatusCountsC kept = folder.StatusCounts();
            StatusCountsC recounted = RecountedStatus(folder);
            EXPECT_TRUE(kept == recounted) << name << ": kept " << CountsText(kept)
                                           << ", recounted " << CountsText(recounted);
        }
    }

    void AppendToFile(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the caller's next NewMail().
        std::ofstream(Path(name), std::ios::binary | std::ios::app) << text;
    }

    // As fixture members, the host and the reporter outlive the folders, which are locals of the
    // test bodies.
    RowHost host;
    CapturingReporter reports;
};

TEST_F(StatusCountsTest, UnixFolderCountsFollowEveryChange)
{
    Write("box", Msg(1, "RO") + Msg(2, "O") + Msg(3) + Msg(4, "RO") + Msg(5));
    UnixFolderC folder(Path("box").c_str(), false);
    ASSERT_TRUE(folder.opened);
    // Looks the message up afresh in every step, because a save or a re-read can remove messages
    // and shift the indexes.
    auto at = [&](unsigned i) { return folder.MsgAt(i); };
    Expect(folder,
           {
               {"scan", [&] { ASSERT_TRUE(folder.Scan()); }},
               {"read", [&] { at(2)->SetStatus(MSG_READ); }},
               {"viewed", [&] { at(4)->SetStatus(MSG_VIEWED); }},
               {"new again", [&] { at(0)->SetStatus(MSG_NEW); }},
               {"unread", [&] { at(3)->ClearStatus(MSG_READ); }},
               {"delete", [&] { at(1)->SetStatus(MSG_DELETED); }},
               {"delete a new one", [&] { at(0)->SetStatus(MSG_DELETED); }},
               {"undelete", [&] { at(0)->ClearStatus(MSG_DELETED); }},
               {"save", [&] { at(2)->SetStatus(MSG_SAVED); }},
               {"held in memory only", [&] { at(3)->SetStatus(MSG_SAVED, false); }},
               {"new mail",
                [&] {
                    // Five messages are already listed, so these two land at indexes 5 and 6; the
                    // next step deletes message 6 through at(5).
                    AppendToFile("box", Msg(6) + Msg(7, "RO"));
                    ASSERT_TRUE(folder.NewMail());
                }},
               {"status of new mail", [&] { at(5)->SetStatus(MSG_DELETED); }},
               {"expunged on save", [&] { ASSERT_TRUE(folder.Save()); }},
               {"after the save", [&] { at(0)->SetStatus(MSG_READ); }},
               {"changed by another program",
                [&] {
                    // Replaces the whole file instead of appending, so from here on the indexes
                    // stand for messages 11, 12 and 13.
                    Write("box", Msg(11) + Msg(12, "RO") + Msg(13, "O"));
                    folder.NewMail();
                }},
               {"re-read by hand", [&] { ASSERT_TRUE(folder.Rescan()); }},
               {"after the re-read", [&] { at(1)->SetStatus(MSG_DELETED); }},
           });
    EXPECT_EQ(folder.MsgCount(), 3u);
    // Message 11 has no status line and is the new one; 13, with "O", is the unread one; 12 was
    // read and then deleted. A New message is therefore not counted as unread too, or the next
    // count would be 2.
    EXPECT_EQ(folder.NewMsgCount(), 1);
    EXPECT_EQ(folder.UnreadMsgCount(), 1);
    EXPECT_EQ(folder.DeletedMsgCount(), 1);
    EXPECT_TRUE(folder.HasNewMsgs());
    EXPECT_TRUE(folder.HasUnreadMsgs());
}

// A reopen takes the words from the index file, and an MH message whose
// file another program rewrote reads its Status line again.
TEST_F(StatusCountsTest, IndexAndRewrittenMhFilesKeepTheCountsRight)
{
    Write("box", Msg(1) + Msg(2) + Msg(3));
    {
        // The inner block destroys this folder before the file is opened again. Save() is not
        // called, so the box still has no Status lines, and the deleted mark checked below can
        // only come from the index.
        UnixFolderC first(Path("box").c_str(), false);
        ASSERT_TRUE(first.Scan());
        first.MsgAt(0)->SetStatus(MSG_READ);
        first.MsgAt(1)->SetStatus(MSG_DELETED);
    }
    UnixFolderC again(Path("box").c_str(), false);
    Expect(again, {{"reopened with the index", [&] { ASSERT_TRUE(again.Scan()); }}});
    EXPECT_EQ(again.DeletedMsgCount(), 1);

    mkdir(Path("mh").c_str(), 0700);
    // An MH file holds a single message without a separator, so everything up to the first
    // newline, the "From " line, is cut off.
    for (int n = 1; n <= 3; ++n)
        Write("mh/" + std::to_string(n), Msg(n).substr(Msg(n).find('\n') + 1));
    MhFolderC mh(Path("mh").c_str(), false);
    ASSERT_TRUE(mh.opened);
    Expect(mh, {
                   {"MH scan", [&] { ASSERT_TRUE(mh.Scan()); }},
                   {"MH read", [&] { mh.MsgAt(2)->SetStatus(MSG_READ); }},
                   {"MH file rewritten",
                    [&] {
                        std::string text = Msg(1, "RO");
                        Write("mh/1", text.substr(text.find('\n') + 1) + "more\n");
                        mh.NewMail();
                        StringC body;
                        // The body is read before the counts are compared, so they must also be
                        // right once the message has gone back to its rewritten file.
                        mh.MsgAt(0)->GetBodyText(body);
                    }},
                   {"MH new file",
                    [&] {
                        // Number 4 follows the highest one present, so the check for new mail
                        // takes it as an arrival.
                        Write("mh/4", "Subject: four\n\nBody\n");
                        mh.NewMail();
                    }},
               });
}

}  // namespace
