// IMAP folders and messages against a private Dovecot: scanning, every part
// of seeded messages, flags stored, copies, moves, appends and expunges,
// and a second client of the test that expunges and appends meanwhile.
#include "mailstore/ImapFolderC.h"

#include "ImapPeers.h"
#include "content/AddressC.h"
#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "mailstore/FileMsgC.h"
#include "mailstore/ImapMsgC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/StatusRecount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

// Drives IMAP folders through scanning, status changes, copies, saves and arriving mail, and
// checks the folder's message list as well as what the server holds. The folders share one
// connection, found by host, while a second connection seeds the mailboxes, changes them behind
// the folder's back and reads the server's view. Apart from INBOX, mailboxes are named after the
// running test, so tests on the same server do not meet. A mailbox has to be seeded before its
// folder is opened, and because selection belongs to a connection, the helpers select their
// mailbox on the second connection before they read or change it.
static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

static std::string Plain(const std::string& subject)
{
    return "From: ann@example.org\nTo: bob@example.org\nSubject: " + subject + "\n\nBody of " +
           subject + "\n";
}

static const char mixedMessage[] =
    "From: ann@example.org\nSubject: attached\nMIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=\"b1\"\n\n"
    "--b1\nContent-Type: text/plain; charset=us-ascii\n\nSee the file.\n"
    "--b1\nContent-Type: application/octet-stream; name=\"data.bin\"\n"
    "Content-Transfer-Encoding: base64\n\naGVsbG8gd29ybGQ=\n"
    "--b1--\n";

static const char nestedMessage[] = "From: ann@example.org\nSubject: forwarded\nMIME-Version: 1.0\n"
                                    "Content-Type: multipart/mixed; boundary=\"b2\"\n\n"
                                    "--b2\nContent-Type: text/plain\n\nHere it is.\n"
                                    "--b2\nContent-Type: message/rfc822\n\n"
                                    "From: carl@example.org\nSubject: inner subject\n\ninner body\n"
                                    "--b2--\n";

// Header and body hold raw ISO 8859-1 bytes. The literal is broken before the "e" because a hex
// escape takes in the hex digits that follow it: \xdf and e together would be read as one number,
// too large for a char.
static const char eightBitMessage[] =
    "From: J\xf6rg <joerg@example.org>\nSubject: Gr\xfc\xdf"
    "e\n"
    "MIME-Version: 1.0\nContent-Type: text/plain; charset=iso-8859-1\n"
    "Content-Transfer-Encoding: 8bit\n\nSch\xf6n.\n";

// Folders opened by a test use the connection in main, while other plays a second client. Both are
// registered, so CloseImapServers and not the test ends them.
class ImapFolderTest : public DovecotSuite<> {
protected:
    void SetUp() override
    {
        asker.logins = {{"testuser", "secret"}};
        // The test's own client: registered after the folders' connection,
        // which FindImapServer keeps handing out.
        main = FindImapServer(Host());
        ASSERT_TRUE(main->connected) << dovecot->Log();
        other = new ImapServerC(Host());
        ASSERT_TRUE(other->connected);
        box = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override
    {
        // The folders are locals of the test body, so they are gone before the connection they use
        // is closed.
        CloseImapServers();
        ForgetLogin(Host());
    }

    static StringC Host() { return dovecot->address.c_str(); }
    std::string Name(const std::string& mailbox) const
    {
        return "{" + dovecot->address + "}" + mailbox;
    }

    // Makes mailbox with the messages; those marked seen get \Seen.
    void Seed(const std::string& mailbox, const std::vector<std::string>& messages,
              const std::vector<int>& seen = {})
    {
        StringListC replies;
        ASSERT_TRUE(other->Create(mailbox.c_str(), replies));
        // Appending in order gives the first text number 1; the tests and the seen list count on
        // it.
        for (const std::string& text : messages) {
            replies.RemoveAll();
            ASSERT_TRUE(other->Append(
                mailbox.c_str(),
                StringC(CharSpanC(text.data(), static_cast<unsigned>(text.size()))), replies));
        }
        replies.RemoveAll();
        ASSERT_TRUE(other->Select(mailbox.c_str(), replies));
        for (int n : seen)
            other->SetFlags(n, 0x2);
    }

    // Another client expunges the messages numbered gone from mailbox and
    // delivers text to it.
    void ExpungeAndDeliverElsewhere(const std::string& mailbox, const std::vector<int>& gone,
                                    const std::string& text)
    {
        StringListC replies;
        other->Select(mailbox.c_str(), replies);
        // Marking comes first and one expunge removes the messages together, so the numbers in
        // gone are those from before the removal; with {1, 3} of three messages, number 2 is what
        // stays.
        for (int n : gone)
            other->SetFlags(n, 0x4);
        replies.RemoveAll();
        other->Expunge(replies);
        replies.RemoveAll();
        other->Append(mailbox.c_str(), StringC(text.c_str()), replies);
    }

    // The false means that the mailbox is not created, so it has to be seeded before. A true
    // opened does not show that the mailbox exists, as CreateAndRemoveTheMailbox demonstrates; the
    // scan is what reads it.
    std::unique_ptr<ImapFolderC> Open(const std::string& mailbox)
    {
        auto folder = std::make_unique<ImapFolderC>(Name(mailbox).c_str(), false);
        EXPECT_TRUE(folder->opened);
        EXPECT_TRUE(folder->Scan());
        return folder;
    }

    // The server's view through the test's own client: subject and flags
    // of every message.
    std::vector<std::string> ServerSubjects(const std::string& mailbox)
    {
        StringListC replies;
        other->Select(mailbox.c_str(), replies);
        IntListC numbers;
        replies.RemoveAll();
        other->Search("ALL", numbers, replies);
        std::vector<std::string> subjects;
        for (unsigned i = 0; i < numbers.Size(); i++) {
            StringC data, flags, status;
            // PEEK reads without setting \Seen, so looking at the server does not alter the flags
            // under test.
            other->Fetch(*numbers[i], "BODY.PEEK[HEADER.FIELDS (SUBJECT)]", data, flags, status);
            std::string line = Str(data);
            while (!line.empty() && line.back() == '\n')
                line.pop_back();
            // "Subject: plain" gives "plain". Without a blank, find returns npos, npos + 1 is 0,
            // and the whole line is kept.
            subjects.push_back(line.substr(line.find(' ') + 1));
        }
        return subjects;
    }

    // The flags of message n, sorted: "(\\Answered \\Seen)".
    std::string ServerFlags(const std::string& mailbox, int n)
    {
        StringListC replies;
        other->Select(mailbox.c_str(), replies);
        StringC data, flags, status;
        other->Fetch(n, "FLAGS", data, flags, status);
        std::string list = Str(flags);
        std::vector<std::string> words;
        // Starts after the opening parenthesis and cuts at blanks and at the closing one: "(\Seen
        // \Answered)" gives words at 1 and 7. For "()" the end equals the start and the loop stops
        // with no words. Sorting afterwards makes the result independent of the server's order.
        for (size_t at = 1; at < list.size();) {
            size_t end = list.find_first_of(" )", at);
            if (end == std::string::npos || end == at)
                break;
            words.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        std::sort(words.begin(), words.end());
        std::string sorted = "(";
        for (const std::string& word : words)
            sorted += (sorted.size() > 1 ? " " : "") + word;
        return sorted + ")";
    }

    static std::string Subject(MsgC* message)
    {
        StringC subject;
        message->GetSubject(subject);
        return Str(subject);
    }
    // An entry such as "c#2" joins the subject with the server number the folder has for the
    // message, so that a comparison checks list order and numbering together.
    static std::vector<std::string> Subjects(FolderC& folder)
    {
        std::vector<std::string> subjects;
        for (unsigned i = 0; i < folder.MsgCount(); i++)
            subjects.push_back(Subject(folder.MsgAt(i)) + "#" +
                               std::to_string(folder.MsgAt(i)->Number()));
        return subjects;
    }

    TestAsker asker;
    ImapServerC* main = nullptr;
    ImapServerC* other = nullptr;
    std::string box;
};


TEST_F(ImapFolderTest, ScanReadsEveryPartOfEveryKindOfMessage)
{
    Seed(box, {Plain("plain"), mixedMessage, nestedMessage, eightBitMessage}, {1, 3});
    auto folder = Open(box);
    ASSERT_EQ(folder->MsgCount(), 4u);
    // The ISO 8859-1 subject comes out in UTF-8: 0xfc becomes c3 bc and 0xdf becomes c3 9f.
    EXPECT_EQ(Subjects(*folder), (std::vector<std::string>{"plain#1", "attached#2", "forwarded#3",
                                                           "Gr\xc3\xbc\xc3\x9f"
                                                           "e#4"}));
    EXPECT_TRUE(folder->MsgAt(0)->IsRead());
    EXPECT_FALSE(folder->MsgAt(1)->IsRead());
    EXPECT_TRUE(folder->MsgAt(2)->IsRead());
    EXPECT_TRUE(folder->writable);
    EXPECT_TRUE(main->IsRev1());

    auto* plain = static_cast<ImapMsgC*>(folder->MsgAt(0));
    StringC text;
    ASSERT_TRUE(plain->GetBodyText(text));
    EXPECT_EQ(Str(text), "Body of plain\n");
    // Part 1 of a single-part message has the message's header as its own.
    MsgPartC* only = plain->Body();
    EXPECT_EQ(Str(only->partNumber), "1");
    text.Clear();
    // The three switches choose, in order, the part's header, the header block of an external
    // body, and the body.
    ASSERT_TRUE(plain->GetPartText(only, text, true, false, true));
    EXPECT_NE(Str(text).find("Subject: plain\n"), std::string::npos) << Str(text);
    EXPECT_NE(Str(text).find("Body of plain\n"), std::string::npos);

    MsgC* mixed = folder->MsgAt(1);
    MsgPartC* root = mixed->Body();
    ASSERT_EQ(root->kind, CT_MULTIPART_MIXED);
    MsgPartC* note = root->FindPart("1");
    MsgPartC* file = root->FindPart("2");
    ASSERT_TRUE(note && file);
    EXPECT_EQ(note->kind, CT_TEXT_PLAIN);
    EXPECT_EQ(file->encoding, ENC_BASE64);
    text.Clear();
    ASSERT_TRUE(mixed->GetPartText(note, text, true, false, true));
    // The line end before a boundary belongs to the boundary.
    EXPECT_EQ(Str(text), "Content-Type: text/plain; charset=us-ascii\n\n\nSee the file.");
    StringC data;
    ASSERT_TRUE(mixed->GetPartData(file, data));
    EXPECT_EQ(Str(data), "hello world");

    MsgC* nested = folder->MsgAt(2);
    MsgPartC* enclosed = nested->Body()->FindPart("2");
    ASSERT_NE(enclosed, nullptr);
    EXPECT_EQ(enclosed->kind, CT_MESSAGE_RFC822);
    // The enclosed message is not split into parts of its own; its headers and body together are
    // the text of this one part.
    EXPECT_EQ(enclosed->child, nullptr);
    text.Clear();
    ASSERT_TRUE(nested->GetPartText(enclosed, text, false, false, true));
    EXPECT_EQ(Str(text), "From: carl@example.org\nSubject: inner subject\n\ninner body");
    // Its size is that of the whole text, not of what follows a blank line.
    data.Clear();
    ASSERT_TRUE(nested->GetPartData(enclosed, data));
    EXPECT_EQ(enclosed->bodyBytes, static_cast<long>(text.length));

    MsgC* eightBit = folder->MsgAt(3);
    ASSERT_NE(eightBit->From(), nullptr);
    data.Clear();
    ASSERT_TRUE(eightBit->GetPartData(eightBit->Body(), data));
    // The body keeps its ISO 8859-1 byte, although the subject above was converted.
    EXPECT_EQ(Str(data), "Sch\xf6n.\n");

    // A header block asked for after the scan is fetched on its own.
    text.Clear();
    ASSERT_TRUE(mixed->GetHeaderBlock(text));
    EXPECT_EQ(Str(text).substr(0, 22), "From: ann@example.org\n");
}

// The open folder keeps each message's header block as fetched, not its
// lines: a line the list does not show is read again from that block,
// folded lines and all.
TEST_F(ImapFolderTest, HeaderLinesAreReadAgainFromTheFetchedBlock)
{
    Seed(box, {"From: ann@example.org\nTo: bob@example.org, carl@example.org\n"
               "X-Note: first half\n second half\nSubject: kept\n\nBody\n"});
    auto folder = Open(box);
    ASSERT_EQ(folder->MsgCount(), 1u);
    MsgC* message = folder->MsgAt(0);
    HeaderValC* note = message->HeaderValue(CharSpanC("X-Note"));
    ASSERT_NE(note, nullptr);
    StringC text;
    note->GetText(text);
    // Unfolding drops the line break and keeps one blank between the halves.
    EXPECT_EQ(Str(text), "first half second half");
    AddressC* to = message->To();
    ASSERT_TRUE(to && to->next);
    EXPECT_EQ(std::string(to->next->address.data, to->next->address.length), "carl@example.org");
    text.Clear();
    message->GetSubject(text);
    EXPECT_EQ(Str(text), "kept");
    text.Clear();
    ASSERT_TRUE(message->GetHeaderBlock(text));
    EXPECT_EQ(Str(text).substr(0, 22), "From: ann@example.org\n");
}

TEST_F(ImapFolderTest, ExternalBodyKeepsItsOwnHeaderBlock)
{
    Seed(box, {"From: ann@example.org\nSubject: pointer\nMIME-Version: 1.0\n"
               "Content-Type: message/external-body; access-type=local-file;\n"
               " name=\"/tmp/elsewhere\"\n\nContent-Type: text/plain\n"
               "Content-Id: <x@example.org>\n\nphantom\n"});
    auto folder = Open(box);
    MsgC* message = folder->MsgAt(0);
    MsgPartC* root = message->RootPart();
    ASSERT_NE(root->extHeaders, nullptr);
    EXPECT_EQ(Str(root->extHeaders->raw), "Content-Type: text/plain");
    // 25 bytes for the Content-Type line, 28 for Content-Id and 1 for the blank line that ends the
    // block, with line ends counted as one byte: 54.
    EXPECT_EQ(root->extHeaderBytes, 54);
    StringC text;
    ASSERT_TRUE(message->GetPartText(root, text, false, true, false));
    EXPECT_EQ(Str(text), "Content-Type: text/plain\nContent-Id: <x@example.org>\n\n");
    text.Clear();
    ASSERT_TRUE(message->GetPartText(root, text, false, false, true));
    EXPECT_EQ(Str(text), "phantom\n");
    ASSERT_TRUE(message->ScanBody());
    // The lines of the inner header block are not counted, which leaves "phantom".
    EXPECT_EQ(root->bodyLines, 1);
}

TEST_F(ImapFolderTest, StatusBitsReachTheServer)
{
    Seed(box, {Plain("one"), Plain("two")});
    auto folder = Open(box);
    MsgC* message = folder->MsgAt(0);
    EXPECT_TRUE(message->IsNew());

    // The steps build on one another, so flags is the full set on the server after each. Clearing
    // MSG_REPLIED also brings out the \Flagged held back by the step before, and setting MSG_NEW
    // takes \Seen away.
    const struct {
        uint32_t bit;
        bool set;
        const char* flags;
    } steps[] = {
        {MSG_READ, true, "(\\Seen)"},
        {MSG_REPLIED, true, "(\\Answered \\Seen)"},
        {MSG_DELETED, true, "(\\Answered \\Deleted \\Seen)"},
        {MSG_DELETED, false, "(\\Answered \\Seen)"},
        // Flagged alone is stored only with the next stored bit.
        {MSG_FLAGGED, true, "(\\Answered \\Seen)"},
        {MSG_REPLIED, false, "(\\Flagged \\Seen)"},
        {MSG_NEW, true, "(\\Flagged)"},
    };
    for (const auto& step : steps) {
        if (step.set)
            message->SetStatus(step.bit);
        else
            message->ClearStatus(step.bit);
        EXPECT_EQ(ServerFlags(box, 1), step.flags) << std::hex << step.bit << " " << step.set;
    }
    EXPECT_EQ(ServerFlags(box, 2), "()");

    // Viewing a message that is already read stores nothing.
    other->SetFlags(1, 0x2);
    folder->MsgAt(1)->SetStatus(MSG_READ);
    other->SetFlags(1, 0);
    // The false marks the message in the folder alone. The server has no flags for it at this
    // point, so a \Seen sent by MSG_VIEWED would show up in the last check.
    message->SetStatus(MSG_READ, false);
    message->SetStatus(MSG_VIEWED);
    EXPECT_EQ(ServerFlags(box, 1), "()");
}

TEST_F(ImapFolderTest, CopyMoveAppendAndExpunge)
{
    Seed(box, {Plain("a"), Plain("b"), Plain("c")});
    Seed(box + "-to", {});
    auto source = Open(box);
    auto target = Open(box + "-to");

    // Same server: COPY; the target, selected last, reads it at once.
    ASSERT_TRUE(target->AddMsg(source->MsgAt(1)));
    ASSERT_EQ(Subjects(*target), (std::vector<std::string>{"b#1"}));

    // A move: the copy, then the source deleted and expunged.
    MsgC* moved = source->MsgAt(0);
    ASSERT_TRUE(target->AddMsg(moved));
    moved->SetStatus(MSG_DELETED);
    // Saving expunges "a", and the server moves the later messages down by one.
    ASSERT_TRUE(source->Save());
    EXPECT_EQ(Subjects(*source), (std::vector<std::string>{"b#1", "c#2"}));
    EXPECT_EQ(ServerSubjects(box), (std::vector<std::string>{"b", "c"}));

    // A local message: APPEND of its header lines and body.
    char name[] = "/tmp/imapmsg.XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string local = Plain("local");
    ASSERT_EQ(write(fd, local.data(), local.size()), static_cast<ssize_t>(local.size()));
    close(fd);
    {
        // The block ends the life of the file message before the copy is read, so the body below
        // has to come from the mailbox.
        FileMsgC file(name, 0, -1, false);
        ASSERT_TRUE(target->AddMsg(&file));
    }
    EXPECT_EQ(Subjects(*target), (std::vector<std::string>{"b#1", "a#2", "local#3"}));
    StringC body;
    ASSERT_TRUE(target->MsgAt(2)->GetBodyText(body));
    EXPECT_EQ(Str(body), "Body of local\n");
    unlink(name);
    EXPECT_EQ(ServerSubjects(box + "-to"), (std::vector<std::string>{"b", "a", "local"}));

    // A header list and a body file.
    HeaderC headers("From: ann@example.org");
    headers.next = new HeaderC("Subject: filed");
    std::string bodyFile = "/tmp/imapbody." + box;
    // The temporary stream is closed at the end of the statement, which writes the text out before
    // AddFile reads it.
    std::ofstream(bodyFile, std::ios::binary) << "filed body\n";
    ASSERT_TRUE(target->AddFile(&headers, bodyFile.c_str()));
    unlink(bodyFile.c_str());
    ASSERT_EQ(target->MsgCount(), 4u);
    EXPECT_EQ(Subject(target->MsgAt(3)), "filed");
    body.Clear();
    ASSERT_TRUE(target->MsgAt(3)->GetBodyText(body));
    EXPECT_EQ(Str(body), "filed body\n");

    // A refused copy is no success: the mailbox went away meanwhile.
    StringListC replies;
    other->Delete(StringC((box + "-to").c_str()), replies);
    CapturingReporter reporter;
    // The source message is "b", number 1 since the move, which is the number the report names.
    EXPECT_FALSE(target->AddMsg(source->MsgAt(0)));
    EXPECT_NE(reporter.AllText().find("Could not copy message 1 to mailbox " + box + "-to"),
              std::string::npos)
        << reporter.AllText();
}

TEST_F(ImapFolderTest, SaveRenumbersByTheServersExpunges)
{
    Seed(box, {Plain("1"), Plain("2"), Plain("3"), Plain("4"), Plain("5")});
    auto folder = Open(box);
    folder->MsgAt(0)->SetStatus(MSG_DELETED);
    folder->MsgAt(2)->SetStatus(MSG_DELETED);
    EXPECT_TRUE(folder->IsChanged());
    // Expunge replies count with the earlier removals already made: when "1" is reported first,
    // "3" is reported as 2. The folder must follow that to end with "4" at 2 and "5" at 3.
    ASSERT_TRUE(folder->Save());
    EXPECT_FALSE(folder->IsChanged());
    EXPECT_EQ(Subjects(*folder), (std::vector<std::string>{"2#1", "4#2", "5#3"}));
    // The numbers are the server's: deleting "4" deletes exactly it.
    folder->MsgAt(1)->SetStatus(MSG_DELETED);
    ASSERT_TRUE(folder->Save());
    EXPECT_EQ(ServerSubjects(box), (std::vector<std::string>{"2", "5"}));
}

TEST_F(ImapFolderTest, OtherClientExpungesAndAppendsWhileTheFolderIsSelected)
{
    Seed(box, {Plain("1"), Plain("2"), Plain("3"), Plain("4")});
    auto folder = Open(box);
    ASSERT_EQ(folder->MsgCount(), 4u);

    // The other client removes "2" and delivers "5".
    ExpungeAndDeliverElsewhere(box, {2}, Plain("5"));

    // The mailbox is still selected on the folder's connection, so the server can report the
    // removal and the arrival in its replies. One gone and one arrived leave four messages, so the
    // count alone tells nothing.
    folder->NewMail();
    EXPECT_EQ(Subjects(*folder), (std::vector<std::string>{"1#1", "3#2", "4#3", "5#4"}));

    // Deleting "3" deletes exactly that one.
    folder->MsgAt(1)->SetStatus(MSG_DELETED);
    // Server number 2 now belongs to "3"; with its old number 3 the deletion would hit "4".
    ASSERT_TRUE(folder->Save());
    EXPECT_EQ(ServerSubjects(box), (std::vector<std::string>{"1", "4", "5"}));
    EXPECT_EQ(Subjects(*folder), (std::vector<std::string>{"1#1", "4#2", "5#3"}));
}

// The counts the folder keeps match a recount through the user's flags,
// the server's flags, another client's changes and an expunge.
TEST_F(ImapFolderTest, KeptCountsFollowTheFlags)
{
    Seed(box, {Plain("1"), Plain("2"), Plain("3"), Plain("4")}, {2});
    auto folder = Open(box);
    ASSERT_EQ(folder->MsgCount(), 4u);
    // Compares the counts the folder updates as it goes with a fresh count over its messages, and
    // prints both when they differ.
    auto expectRecount = [&](const char* step) {
        StatusCountsC kept = folder->StatusCounts();
        StatusCountsC recounted = RecountedStatus(*folder);
        EXPECT_TRUE(kept == recounted) << step << ": kept " << CountsText(kept)
                                       << ", recounted " << CountsText(recounted);
    };
    expectRecount("flags read with the list");
    EXPECT_EQ(folder->NewMsgCount(), 3);
    folder->MsgAt(0)->SetStatus(MSG_READ);
    expectRecount("read");
    folder->MsgAt(3)->SetStatus(MSG_DELETED);
    expectRecount("deleted");

    ExpungeAndDeliverElsewhere(box, {2}, Plain("5"));
    // The expunged "2" was read and the arriving "5" is new, so the counts have to change although
    // the folder still has four messages.
    folder->NewMail();
    expectRecount("expunged and delivered elsewhere");
    ASSERT_TRUE(folder->Save());
    expectRecount("expunged on save");
    // The deleted "4" left the list with the save and must leave the counts too.
    EXPECT_EQ(folder->DeletedMsgCount(), 0);
}

TEST_F(ImapFolderTest, RowsOfMessagesExpungedElsewhereLeaveTheShownFolder)
{
    Seed(box, {Plain("1"), Plain("2"), Plain("3")});
    // Declared before the folder, so it is still there when the folder is destroyed.
    RowHost rows;
    auto folder = std::make_unique<ImapFolderC>(Name(box).c_str(), false);
    folder->CreateIcon();
    // No Scan is called here: activating has to read the mailbox and make the rows.
    folder->Activate();
    ASSERT_TRUE(folder->active);
    ASSERT_EQ(folder->ShownItems()->Size(), 3u);

    ExpungeAndDeliverElsewhere(box, {1, 3}, Plain("4"));

    folder->NewMail();
    EXPECT_EQ(Subjects(*folder), (std::vector<std::string>{"2#1", "4#2"}));
    EXPECT_EQ(rows.deletedRows, 2u);
    ASSERT_EQ(folder->ShownItems()->Size(), 2u);
    // The row at index 1 must point to the newly arrived "4", not to a message that has left.
    EXPECT_EQ(RowOf((*folder->ShownItems())[1])->message, folder->MsgAt(1));
}

TEST_F(ImapFolderTest, OtherClientChangesTheMailboxWhileAnotherIsSelected)
{
    Seed(box, {Plain("1"), Plain("2"), Plain("3"), Plain("4")});
    Seed(box + "-other", {Plain("x")});
    auto folder = Open(box);
    auto elsewhere = Open(box + "-other");
    // Opening the second folder moved the shared connection to its mailbox, so the changes that
    // follow are not reported for the first one.
    ASSERT_EQ(Str(main->selectedMailbox), box + "-other");

    // One message expunged and one delivered: the count stays 4, but every
    // number after the first names another message now.
    ExpungeAndDeliverElsewhere(box, {1}, Plain("5"));

    // A flag change by the old number must not reach message "4"'s
    // successor: the folder refuses it and reads itself again.
    CapturingReporter reporter;
    // The folder's third message is "3" with number 3, but the server now holds "3" at 2 and "4"
    // at 3. Both are looked at below, and neither may have the flag.
    folder->MsgAt(2)->SetStatus(MSG_DELETED);
    EXPECT_NE(reporter.AllText().find("was changed on the server by another program"),
              std::string::npos);
    EXPECT_EQ(ServerFlags(box, 2), "()");
    EXPECT_EQ(ServerFlags(box, 3), "()");

    // Selects the other mailbox again, so that NewMail has to change mailboxes and change back.
    ASSERT_TRUE(elsewhere->SelectChecked());
    folder->NewMail();
    EXPECT_EQ(Subjects(*folder), (std::vector<std::string>{"2#1", "3#2", "4#3", "5#4"}));
    EXPECT_EQ(Str(main->selectedMailbox), box + "-other") << "the previous mailbox again";

    folder->MsgAt(1)->SetStatus(MSG_DELETED);
    ASSERT_TRUE(folder->Save());
    EXPECT_EQ(ServerSubjects(box), (std::vector<std::string>{"2", "4", "5"}));

    // A mailbox that only lost messages is read again as well.
    StringListC replies;
    other->Select(box.c_str(), replies);
    // Number 3 is "5" by now; its removal lowers the count from 3 to 2 with nothing arriving.
    other->SetFlags(3, 0x4);
    replies.RemoveAll();
    other->Expunge(replies);
    elsewhere->NewMail();
    folder->NewMail();
    EXPECT_EQ(Subjects(*folder), (std::vector<std::string>{"2#1", "4#2"}));
}

TEST_F(ImapFolderTest, TheInBoxIsTheServersInbox)
{
    StringListC replies;
    ASSERT_TRUE(other->Append("INBOX", StringC(Plain("delivered").c_str()), replies));
    RowHost host;
    // The spool name has to be set before the folder is built, because inBox and the label are
    // settled by the time the constructor returns.
    host.spool = Name("INBOX");
    ImapFolderC inbox(host.spool.c_str(), false);
    EXPECT_TRUE(inbox.inBox);
    EXPECT_EQ(Str(inbox.label), "In-box");
    EXPECT_EQ(Str(inbox.mailbox), "INBOX");
    ASSERT_TRUE(inbox.Scan());
    // INBOX is shared by the suite and may hold earlier mail, so a minimum is checked and the last
    // message is taken as the new one.
    ASSERT_GE(inbox.MsgCount(), 1u);
    EXPECT_EQ(Subject(inbox.MsgAt(inbox.MsgCount() - 1)), "delivered");
}

TEST_F(ImapFolderTest, CreateAndRemoveTheMailbox)
{
    std::string name = box + "/made";
    {
        // Without the request to create, a folder object opens even for a missing mailbox and
        // leaves the server as it was.
        ImapFolderC missing(Name(name).c_str(), false);
        EXPECT_TRUE(missing.opened);
        EXPECT_FALSE(main->MailboxExists(name.c_str()));
    }
    auto folder = std::make_unique<ImapFolderC>(Name(name).c_str(), true);
    ASSERT_TRUE(folder->opened);
    EXPECT_TRUE(main->MailboxExists(name.c_str()));
    ASSERT_TRUE(folder->Scan());
    EXPECT_EQ(folder->MsgCount(), 0u);
    // With removeStorage set, destroying the folder deletes the mailbox on the server, which is
    // why reset comes before the last check.
    folder->removeStorage = true;
    folder.reset();
    EXPECT_FALSE(main->MailboxExists(name.c_str()));
}

TEST_F(ImapFolderTest, NothingIsAppendedWhileAHeaderRequestIsAnswered)
{
    Seed(box, {Plain("1"), Plain("2")});
    auto folder = Open(box);
    char name[] = "/tmp/imapmsg.XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    std::string local = Plain("local");
    ASSERT_EQ(write(fd, local.data(), local.size()), static_cast<ssize_t>(local.size()));
    close(fd);
    FileMsgC file(name, 0, -1, true);

    ImapFetchStateC request;
    request.last = 2;
    int size;
    StringC header, flags, status;
    // The request runs to message 2 but one header is read, so the rest of the reply is still
    // outstanding on the folder's own connection.
    ASSERT_TRUE(main->FetchHeaders(1, request, size, header, flags, status));
    CapturingReporter reporter;
    // An append now would meet header data where it expects its own reply, so the folder must
    // refuse it.
    EXPECT_FALSE(folder->AddMsg(&file));
    EXPECT_NE(reporter.AllText().find("the server is still sending message headers"),
              std::string::npos);
    // Reading the rest under the request's tag frees the connection, and the same append goes
    // through.
    ASSERT_TRUE(main->Drain(request.tag));
    EXPECT_TRUE(folder->AddMsg(&file));
    EXPECT_EQ(Subjects(*folder), (std::vector<std::string>{"1#1", "2#2", "local#3"}));
}

TEST_F(ImapFolderTest, AReplacementIsStoredBeforeTheOriginalIsDeleted)
{
    Seed(box, {Plain("sealed"), Plain("kept")});
    auto folder = Open(box);
    auto replacement = [this](const std::string& subject) {
        std::string file = "/tmp/imapreplace." + box + "." + subject;
        std::ofstream(file, std::ios::binary) << Plain(subject);
        return new FileMsgC(file.c_str(), 0, -1, true, nullptr);
    };
    MsgC* original = folder->MsgAt(0);
    folder->ReplaceMsg(original, replacement("opened"));
    EXPECT_TRUE(original->IsDeleted());
    // The replacement goes to the end of the mailbox. The original is still there, marked deleted
    // but not yet expunged.
    EXPECT_EQ(ServerSubjects(box), (std::vector<std::string>{"sealed", "kept", "opened"}));
    EXPECT_NE(ServerFlags(box, 1).find("\\Deleted"), std::string::npos);

    // Refused by the server: the original stays as it was.
    StringListC replies;
    other->Delete(box.c_str(), replies);
    CapturingReporter reporter;
    // In the folder the replacement was put ahead of "kept", which stands at index 2 here though
    // it is second on the server.
    MsgC* second = folder->MsgAt(2);
    ASSERT_EQ(Subject(second), "kept");
    folder->ReplaceMsg(second, replacement("lost"));
    // Marking follows a successful append, so a refused one costs no message.
    EXPECT_FALSE(second->IsDeleted());
    EXPECT_NE(reporter.AllText().find("Could not append a message to mailbox " + box),
              std::string::npos)
        << reporter.AllText();
}

TEST_F(ImapFolderTest, PartialPiecesAreJoinedOnTheServer)
{
    // The pieces share an id, and number with total gives their place. The outer subject "split"
    // must give way to the one inside the first piece.
    auto piece = [](int n, const std::string& text) {
        return "From: ann@example.org\nSubject: split\nMIME-Version: 1.0\n"
               "Content-Type: message/partial; id=\"s1@example.org\"; number=" +
               std::to_string(n) + "; total=2\n\n" + text;
    };
    Seed(box,
         {Plain("before"), piece(1, "Subject: whole\nMessage-Id: <w@example.org>\n\nfirst half,\n"),
          piece(2, "second half\n")});
    // No join is asked for: opening and scanning the folder finds both pieces and stores the
    // whole.
    auto folder = Open(box);
    std::vector<std::string> subjects = ServerSubjects(box);
    // Three seeded messages and the joined one, which arrives as number 4; the pieces 2 and 3
    // stay, marked deleted.
    ASSERT_EQ(subjects.size(), 4u);
    EXPECT_EQ(subjects[3], "whole");
    EXPECT_NE(ServerFlags(box, 2).find("\\Deleted"), std::string::npos);
    EXPECT_NE(ServerFlags(box, 3).find("\\Deleted"), std::string::npos);
    ASSERT_EQ(folder->MsgCount(), 4u);
    StringC body;
    ASSERT_TRUE(folder->MsgAt(3)->GetBodyText(body));
    EXPECT_EQ(Str(body), "first half,\nsecond half\n");
}
