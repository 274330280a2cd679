/*
 * Exercises single messages, written to small files and read through a TestMsg: status changes,
 * header analysis, index lines, variable replacement, rule matching and the text written out
 * again. Where a folder matters, a RecordingFolder supplies an index file, and the message is
 * placed at its line there before its status changes, so that the effect can be read back from the
 * file. Rows on screen go through a host object that has to outlive the message using it.
 */
#include <gtest/gtest.h>

#include "content/AddressC.h"
#include "foundation/RuleDictC.h"
#include "regex/RegexStepCounterC.h"
#include "tests/mailstore/MailStoreFixture.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MsgIndexPlace.h"
#include "tests/support/StoreHosts.h"

#include <memory>
#include <sstream>
#include <vector>

namespace {

// Adds to the directory and file helpers of StoreFiles messages built from literal header text, a
// look into the index file, and a table check for rules.
class MsgTest : public StoreFiles {
protected:
    // A message over header block and body, in a file of its own.
    std::unique_ptr<TestMsg> Message(const std::string& headers, const std::string& body = "text\n",
                                     FolderC* folder = nullptr)
    {
        // headers brings its own last newline, so the one added here is the empty line. The
        // running number keeps messages that live side by side in separate files.
        std::string file = Write("msg" + std::to_string(files++), headers + "\n" + body);
        return std::make_unique<TestMsg>(file, folder);
    }

    // The status word of the index line at offset.
    static unsigned IndexStatus(const std::string& index, long offset)
    {
        return static_cast<unsigned>(std::stoul(Read(index).substr(offset, 8), nullptr, 16));
    }

    // Each message of headers gets value (null for none) from the rules.
    struct RuleCaseC {
        const char* headers;
        const char* value;
    };
    template <size_t N>
    void ExpectRuleValues(RuleDictC& rules, const RuleCaseC (&cases)[N])
    {
        for (const RuleCaseC& c : cases) {
            SCOPED_TRACE(c.headers);
            // The message is a temporary and is gone after this statement. The value is still read
            // below, so it has to belong to the rules and not to the message.
            const StringC* value = Message(c.headers)->MatchRule(rules);
            if (c.value) {
                ASSERT_NE(value, nullptr);
                EXPECT_EQ(std::string(value->data, value->length), c.value);
            } else {
                EXPECT_EQ(value, nullptr);
            }
        }
    }

    int files = 0;
};

std::string Text(const StringC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

}  // namespace

TEST_F(MsgTest, StatusTransitionsReachFolderAndIndex)
{
    const uint32_t N = MSG_NEW, R = MSG_READ, D = MSG_DELETED, V = MSG_VIEWED, C = MSG_CHANGED;
    // In a folder, setting New clears Read and the reverse, and viewing a new message makes it
    // read. A change of New, Read or Deleted marks both message and folder changed. Replied marks
    // the message and rewrites its index line but leaves the folder's flag alone; Viewed on a
    // message already read does neither.
    const struct {
        uint32_t initial;
        bool set;  // SetStatus, else ClearStatus
        uint32_t bits;
        uint32_t expected;
        bool folderChanged;
        bool indexRewritten;
    } cases[] = {
        {N, true, R, R | C, true, true},
        {R, true, R, R, false, false},
        {N, true, V, R | V | C, true, true},
        {R, true, V, R | V, false, false},
        {R, true, N, N | C, true, true},
        {N, true, D, N | D | C, true, true},
        {N | D, false, D, N | C, true, true},
        {R, true, MSG_REPLIED, R | MSG_REPLIED | C, false, true},
        {R | C, false, C, R, false, true},
        {R | V, false, V, R, false, false},
        {R, false, N, R, false, false},
        {R, false, R, C, true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        std::string index = Path("index" + std::to_string(n++));
        RecordingFolder folder(index);
        auto message = Message("Message-Id: <m@x>\n", "text\n", &folder);
        // The index line starts with status 0 and the counts of the body "text\n", 5 bytes and 1
        // line. No row that expects a rewrite ends in 0, so a 0 found later means an untouched
        // line.
        MsgIndexPlaceTestHookC::Place(*message, folder.AppendIndexEntry(0, 5, 1, message->Id()));
        message->SetRawStatus(c.initial);
        folder.changed = false;
        if (c.set)
            message->SetStatus(c.bits, true);
        else
            message->ClearStatus(c.bits, true);
        EXPECT_EQ(message->Status(), c.expected);
        EXPECT_EQ(folder.changed, c.folderChanged);
        // Viewed never reaches the index file.
        EXPECT_EQ(IndexStatus(index, 0), c.indexRewritten ? c.expected & ~V : 0u);
    }
}

TEST_F(MsgTest, StatusChangesWithoutNotifyFolderOrWritableFolderStayOffTheIndex)
{
    std::string index = Path("index");
    RecordingFolder folder(index);
    auto message = Message("Message-Id: <m@x>\n", "text\n", &folder);
    MsgIndexPlaceTestHookC::Place(*message, folder.AppendIndexEntry(0, 5, 1, message->Id()));
    // The false keeps this change from the index although the folder is writable. The next change
    // asks for notice but meets a folder that is not.
    message->SetStatus(MSG_READ, false);
    EXPECT_EQ(IndexStatus(index, 0), 0u);
    folder.writable = false;
    message->SetStatus(MSG_SAVED, true);
    EXPECT_EQ(IndexStatus(index, 0), 0u);
    EXPECT_TRUE(message->IsSaved());

    // Outside a folder only the status word changes: Read leaves New.
    auto loose = Message("Subject: x\n");
    loose->SetStatus(MSG_READ);
    EXPECT_EQ(loose->Status(), MSG_NEW | MSG_READ);
    loose->SetViewed();
    EXPECT_EQ(loose->Status(), MSG_NEW | MSG_READ | MSG_VIEWED);
}

TEST_F(MsgTest, HeaderAnalysis)
{
    // Reply and forward marks are stripped repeatedly, so "Re: Re[2]: (fwd) lunch (fwd)" gives the
    // thread key "lunch", while "Reply:" is no such mark and stays. A missing Date gives 0, an
    // unreadable one -1. "Status: RO" means read, "Status: O" neither new nor read, no Status line
    // new. Repeated To lines add up: 1 + 2 = 3 in the first row.
    const struct {
        const char* headers;
        const char* fromName;  // first From name, else its address
        int toCount;
        const char* threadKey;  // null: none
        long date;
        const char* id;
        uint32_t status;
    } cases[] = {
        {"From: Ann Example <ann@example.org>\nTo: bob@example.com\n"
         "To: carol@example.net, dave@example.net\nSubject: Re: Re[2]: (fwd) lunch (fwd)\n"
         "Date: Mon, 25 Jan 1999 10:00:00 +0000\nMessage-Id: <a1@example.org>\n",
         "Ann Example", 3, "lunch", 917258400, "<a1@example.org>", MSG_NEW},
        {"From: plain@example.org\nSubject: Fwd: RE(2): Status report\nStatus: RO\n",
         "plain@example.org", 0, "Status report", 0, "", MSG_READ},
        {"Status: O\nSubject: hi\n", nullptr, 0, "hi", 0, "", 0},
        {"Subject: RE: re: Re[3]: fwd: FWD: hello (fwd)\n", nullptr, 0, "hello", 0, "", MSG_NEW},
        {"Subject: Reply: Rent\n", nullptr, 0, "Reply: Rent", 0, "", MSG_NEW},
        {"Mime-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\n", nullptr, 0, nullptr, 0,
         "", MSG_NEW},
        {"Mime-Version: 1.0\nContent-Type: text/plain\nContent-Transfer-Encoding: base64\n",
         nullptr, 0, nullptr, 0, "", MSG_NEW | MSG_MIME},
        {"Mime-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n", nullptr, 0, nullptr, 0,
         "", MSG_NEW | MSG_MIME},
        {"Content-Type: message/partial; id=\"p1\"; number=1; total=2\n", nullptr, 0, nullptr, 0,
         "", MSG_NEW | MSG_PARTIAL},
        {"Content-Type: X-Sun-Attachment\n", nullptr, 0, nullptr, 0, "", MSG_NEW | MSG_SUN},
        {"Date: not a date at all\nX-Content-Type: message/partial\n", nullptr, 0, nullptr, -1, "",
         MSG_NEW},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers);
        std::string index = Path("index");
        RecordingFolder folder(index);
        auto message = Message(c.headers, "text\n", &folder);
        if (c.fromName) {
            ASSERT_NE(message->From(), nullptr);
            StringC name;
            if (message->From()->name)
                message->From()->name->GetText(name);
            else
                name = message->From()->address;
            EXPECT_EQ(Text(name), c.fromName);
        } else {
            EXPECT_EQ(message->From(), nullptr);
        }
        int toCount = 0;
        for (AddressC* a = message->To(); a; a = a->next)
            ++toCount;
        EXPECT_EQ(toCount, c.toCount);
        if (c.threadKey)
            EXPECT_STREQ(message->ThreadKey(), c.threadKey);
        else
            EXPECT_EQ(message->ThreadKey(), nullptr);
        EXPECT_EQ(message->Date(), c.date);
        EXPECT_EQ(Text(message->Id()), c.id);
        // Plain us-ascii text sets no Mime bit even with a Mime-Version line; base64 encoding of
        // plain text does. message/partial and X-Sun-Attachment are recognised without
        // Mime-Version, and a field named X-Content-Type does not count as Content-Type.
        EXPECT_EQ(message->Status(), c.status);
        // The analysis tells the folder nothing.
        EXPECT_FALSE(folder.changed);
    }
}

TEST_F(MsgTest, SubjectsAndAddressLists)
{
    auto message = Message("From: a@x\nCc: b@y, c@z\n");
    StringC subject;
    message->GetSubject(subject);
    EXPECT_EQ(Text(subject), "[No subject]");
    EXPECT_EQ(message->SubjectValue(), nullptr);
    // The caller owns the returned list, hence the unique_ptr. The field name matches without
    // regard to case, and an absent field gives null.
    std::unique_ptr<AddressC> cc(message->AddressList("cc"));
    ASSERT_NE(cc, nullptr);
    ASSERT_NE(cc->next, nullptr);
    EXPECT_EQ(Str(cc->next->address), "c@z");
    EXPECT_EQ(message->AddressList("To"), nullptr);
}

TEST_F(MsgTest, ReadIndexEntryTakesOnlyItsOwnLine)
{
    std::string longId = "<" + std::string(300, 'i') + "@example.org>";
    // Three hex numbers, status, body bytes and body lines (000004d2 is 1234, 00000028 is 40),
    // then the Message-Id, which has to equal the message's own. A message without an id accepts
    // the line with or without the trailing space, and the last line may lack its newline.
    const struct {
        std::string line;
        std::string id;
        bool ok;
    } cases[] = {
        {"00000012 000004d2 00000028 <a1@x>\n", "<a1@x>", true},
        {"00000012 000004d2 00000028 <a2@x>\n", "<a1@x>", false},
        {"00000012 000004d2 00000028 " + longId + "\n", longId, true},
        {"00000012 000004d2 00000028 \n", "", true},
        {"00000012 000004d2 00000028\n", "", true},
        {"00000012 000004d2 00000028 <a1@x>", "<a1@x>", true},
        {"garbage\n", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string index = Write("index", "00000000 00000000 00000000 <first>\n" + c.line);
        auto message = Message(c.id.empty() ? "Subject: s\n" : "Message-Id: " + c.id + "\n");
        MsgIndexPlaceTestHookC::Place(*message, 36);
        FILE* fp = fopen(index.c_str(), "r");
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(message->ReadIndexEntry(fp), c.ok);
        fclose(fp);
        if (c.ok) {
            EXPECT_EQ(message->Status(), 0x12u);
            EXPECT_EQ(message->BodyBytes(), 1234);
            EXPECT_EQ(message->BodyLines(), 40);
            EXPECT_TRUE(message->BodyKnown());
        } else {
            EXPECT_EQ(message->Status(), MSG_NEW);
        }
    }
    auto message = Message("Subject: s\n");
    FILE* fp = fopen(Write("index", "x\n").c_str(), "r");
    EXPECT_FALSE(message->ReadIndexEntry(fp));  // no offset yet
    fclose(fp);
}

TEST_F(MsgTest, ReplaceVarsInBothForms)
{
    // The subject itself holds a variable name. It must survive the replacement of %subject,
    // because inserted text is not searched again.
    auto message = Message("From: Ann <ann@x.org>\nX-Mailer: A<B\nSubject: %fromname 100%\n");
    auto bare = Message("From: bare@x.org\n");
    auto none = Message("Subject: s\n");
    // Names may contain hyphens and match without regard to case; %% gives one percent sign, and a
    // % with no name after it stays. In the enriched form a "<" from a header is doubled, since
    // text/enriched reads a single one as the start of a command, but the template's own "<" is
    // left alone.
    const struct {
        MsgC* message;
        const char* text;
        const char* enriched;
        const char* plain;
    } cases[] = {
        {message.get(), "%fromname wrote:", "Ann wrote:", "Ann wrote:"},
        {message.get(), "<%FromAddr>", "<ann@x.org>", "<ann@x.org>"},
        {message.get(), "100%% sure", "100% sure", "100% sure"},
        {message.get(), "%%fromname", "%fromname", "%fromname"},
        {message.get(), "by %x-mailer.", "by A<<B.", "by A<B."},
        {message.get(), "%missing-header!", "Unknown!", "Unknown!"},
        {message.get(), "50% off %", "50% off %", "50% off %"},
        {message.get(), "re: %subject", "re: %fromname 100%", "re: %fromname 100%"},
        {bare.get(), "%fromname", "bare@x.org", "bare@x.org"},
        {none.get(), "%fromname <%fromaddr>", "Unknown <Unknown>", "Unknown <Unknown>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        StringC enriched(c.text), plain(c.text);
        c.message->ReplaceVars(enriched);
        c.message->ReplaceVars(plain, false);
        EXPECT_EQ(Text(enriched), c.enriched);
        EXPECT_EQ(Text(plain), c.plain);
    }
    EXPECT_EQ(Text(message->EndForward()), "<<<<<<<<<< End forwarded message");
}

TEST_F(MsgTest, MatchRuleTriesRulesInOrderThenLines)
{
    // Rules are tried in the order added, each over the header lines. In the first case the From
    // line comes first and would match "ann@", but the rule for urgent was added earlier and wins.
    // Matching ignores case, so "Ann@x" meets "ann@".
    RuleDictC rules;
    rules.Add(RegexC("^Subject:.*urgent"), "first");
    rules.Add(RegexC("[unclosed"), "plain");  // does not compile: plain text
    rules.Add(RegexC("ann@"), "from");
    rules.Add(RegexC("^Subject: R\xc3\xa9union"), "meeting");
    const RuleCaseC cases[] = {
        {"From: ann@x\nSubject: so urgent\n", "first"},
        {"Subject: urgent\n", "first"},
        {"X-Tag: [UNCLOSED bracket\nFrom: ann@x\n", "plain"},
        {"To: bob\nCc: Ann@x\n", "from"},
        {"To: bob\nCc: ann at x\n", nullptr},
        {"Subject: x\n urgent on the next line\n", nullptr},
        // Encoded words are tried as the user reads them, and as written.
        {"Subject: =?utf-8?q?R=C3=A9union?= demain\n", "meeting"},
        {"Subject: =?utf-8?q?ann=40x?=\n", "from"},
        {"X-Note: =?utf-8?q?urgent?=\n", nullptr},
    };
    ExpectRuleValues(rules, cases);
}

// A folded line is read one way whether or not it holds encoded words: its
// decoded form keeps the line ends of the raw one, so "." and "$" stop at
// a fold in both, an encoded name is still found as it reads, and the
// folder a message goes to follows the rules' order alone.
TEST_F(MsgTest, MatchRuleReadsAFoldedLineOneWay)
{
    RuleDictC rules;
    rules.Add(RegexC("needle"), "needle");
    rules.Add(RegexC("^Date: .*[+]0900"), "tokyo");
    // No case expects this value. It would turn up, ahead of "line end", if "." ran across the
    // fold before "continued".
    rules.Add(RegexC("^X-Tag:.*continued"), "across");
    rules.Add(RegexC("^From: .*Bob"), "bob");
    rules.Add(RegexC("From:.*Zo\xc3\xab"), "zoe");
    rules.Add(RegexC("^From: boss"), "boss");
    rules.Add(RegexC("tag$"), "line end");
    // In the first two cases Bob stands after a fold, out of reach of "^From: .*Bob"; the encoded
    // name decides the first, and the unaccented "Zoe" of the second matches nothing. The last
    // case meets needle, tokyo and bob: needle was added first and wins although its line comes
    // last.
    const RuleCaseC cases[] = {
        {"From: =?utf-8?q?Zo=C3=AB?= <zoe@e.example>,\n Bob Builder <bob@beta.example>\n", "zoe"},
        {"From: Zoe <zoe@e.example>,\n Bob Builder <bob@beta.example>\n", nullptr},
        {"From: =?iso-8859-1?q?Zo=EB?=\n <zoe@e.example>\n", "zoe"},
        {"From: Bob Builder <bob@beta.example>\n", "bob"},
        {"X-Tag: Folded tag\n continued\n", "line end"},
        {"X-Tag: =?utf-8?q?Folded_tag?=\n continued\n", "line end"},
        {"X-Tag: =?utf-8?q?Folded?=\n =?utf-8?q?_tag?=\n continued\n", "line end"},
        // A line end inside a word starts no line of its own.
        {"Subject: =?utf-8?q?x=0AFrom:_boss?=\n", nullptr},
        {"Date: Mon, 14 Dec 2026 10:00:00 +0900\nFrom: Bob <bob@x>\nSubject: needle\n",
         "needle"},
    };
    ExpectRuleValues(rules, cases);
}

// A stranger's message with a Subject of 100 KB: the rules of the mail
// check decide on it in steps in proportion to it.
TEST_F(MsgTest, MatchRuleOverALongSubjectTakesStepsInProportionToIt)
{
    RuleDictC rules;
    rules.Add(RegexC(".*@spam\\.example"), "spam");
    std::string subject = "Subject: ";
    // Each repetition holds two near misses, "@spam" before a space and "@spam.exampl" without its
    // last letter. With a leading ".*", a search that starts over at each position would rescan
    // the rest of the line each time.
    while (subject.size() < 100000)
        subject += "cheap offers @spam from x@spam.exampl ";
    for (const std::string& tail : {std::string(), std::string("x@spam.example")}) {
        const std::string headers = "From: stranger@elsewhere.example\n" + subject + tail + "\n";
        RegexStepCounterC counter;
        const StringC* value = Message(headers)->MatchRule(rules);
        EXPECT_EQ(value != nullptr, !tail.empty());
        // For about 100,000 bytes the limit is some 1.6 million steps; work growing with the
        // square of the length would be near ten thousand million.
        EXPECT_LE(counter.Steps(), 16 * static_cast<long long>(headers.size()));
    }
}

TEST(MsgStatusLetters, ColumnText)
{
    // A message neither new nor read shows U, and one that is just read shows nothing. Partial
    // turns the M of Mime into a small m instead of adding a letter.
    const struct {
        uint32_t status;
        const char* letters;
    } cases[] = {
        {MSG_NEW, "N"},
        {0, "U"},
        {MSG_READ, ""},
        {MSG_READ | MSG_VIEWED | MSG_MIME, "*M"},
        {MSG_MIME | MSG_PARTIAL | MSG_NEW, "mN"},
        {MSG_READ | MSG_DELETED | MSG_SAVED | MSG_REPLIED | MSG_FORWARDED | MSG_RESENT |
             MSG_PRINTED | MSG_FILTERED | MSG_FLAGGED,
         "DS>FBP|"},
    };
    // This test does not use the fixture and has no directory of its own, so the process id keeps
    // the files of concurrent runs apart.
    std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/letters." + std::to_string(getpid());
    std::ofstream(file) << "Subject: s\n\n";
    for (const auto& c : cases) {
        TestMsg message(file, nullptr);
        message.SetRawStatus(c.status);
        StringC letters;
        message.StatusLetters(letters);
        EXPECT_EQ(Text(letters), c.letters) << std::hex << c.status;
    }
    unlink(file.c_str());
}

TEST_F(MsgTest, WriteHeadersFixesContentLengthAndWritesOneStatusLine)
{
    const std::string headers = "From: a@x\nContent-Length: 3\nStatus: RO\nSubject: s\n";
    // The body has 10 bytes, so the wrong length 3 is put right. The old Status line is dropped in
    // all rows, and a new one, if wanted, goes last: RO for read, O for neither new nor read, none
    // for a new message. With all false, Content-Length is left out.
    const struct {
        uint32_t status;
        bool all;
        bool statusLine;
        const char* expected;
    } cases[] = {
        {MSG_READ, true, true, "From: a@x\nContent-Length: 10\nSubject: s\nStatus: RO\n\n"},
        {0, true, true, "From: a@x\nContent-Length: 10\nSubject: s\nStatus: O\n\n"},
        {MSG_NEW, true, true, "From: a@x\nContent-Length: 10\nSubject: s\n\n"},
        {MSG_READ, true, false, "From: a@x\nContent-Length: 10\nSubject: s\n\n"},
        {MSG_READ, false, true, "From: a@x\nSubject: s\nStatus: RO\n\n"},
    };
    for (const auto& c : cases) {
        auto message = Message(headers, "body text\n");
        message->SetRawStatus(c.status);
        std::string out = Path("out");
        FILE* fp = fopen(out.c_str(), "w");
        ASSERT_NE(fp, nullptr);
        EXPECT_TRUE(message->WriteHeaders(fp, c.all, c.statusLine));
        fclose(fp);
        EXPECT_EQ(Read(out), c.expected);
    }
    // A right Content-Length stays as it was written.
    auto right = Message("Content-Length:  10\n", "body text\n");
    FILE* fp = fopen(Path("right").c_str(), "w");
    EXPECT_TRUE(right->WriteHeaders(fp, true, false));
    fclose(fp);
    EXPECT_EQ(Read(Path("right")), "Content-Length:  10\n\n");
}

TEST_F(MsgTest, AppendToFileWritesWhatSavedSizePromises)
{
    auto message = Message("From: a@x\nStatus: R\nSubject: s\n", "line one\nFrom here\nlast");
    message->SetRawStatus(MSG_READ);
    std::string out = Path("copy");
    EXPECT_TRUE(message->AppendToFile(out.c_str(), true, true, true, false, false));
    std::string written = Read(out);
    EXPECT_EQ(written, "From: a@x\nSubject: s\nStatus: RO\n\nline one\nFrom here\nlast\n");
    // The body gains the newline it lacked: SavedSize counts what is stored.
    EXPECT_EQ(message->SavedSize() + 1, static_cast<long>(written.size()));

    // Here the "From " line is escaped and an empty line follows the body, as a "From "-separated
    // folder needs; the AppendToFile call above did neither.
    EXPECT_TRUE(message->AppendBodyToFile(Path("body").c_str(), true, true));
    EXPECT_EQ(Read(Path("body")), "line one\n>From here\nlast\n\n");
    EXPECT_TRUE(message->AppendHeadersToFile(Path("headers").c_str(), false, false));
    EXPECT_EQ(Read(Path("headers")), "From: a@x\nSubject: s\n\n");

    // The directory "no" does not exist, so the open fails; the report has to carry the file's
    // path and the system's reason.
    CapturingReporter reporter;
    EXPECT_FALSE(message->AppendToFile(Path("no/such").c_str(), true, true, true, false, false));
    EXPECT_EQ(reporter.AllText(),
              "Could not open file: " + Path("no/such") + ".\nNo such file or directory");
}

TEST_F(MsgTest, RowsAndCompositionWindowsGoThroughTheHost)
{
    {
        struct RecordingHost : StoreHostsC {
            std::vector<std::string> calls;
            // A made-up address that serves as a token: it is not null, the host's methods here
            // never look through it, and the message must not either.
            VItemC* row = reinterpret_cast<VItemC*>(this);
            VItemC* CreateMsgItem(MsgC*) override
            {
                calls.push_back("create");
                return row;
            }
            void UpdateMsgItem(VItemC*) override { calls.push_back("update"); }
            void DeleteMsgItem(VItemC*) override { calls.push_back("delete"); }
            void ForgetMessage(MsgC*) override { calls.push_back("forget"); }
        } host;
        std::string index = Path("index");
        RecordingFolder folder(index);
        auto message = Message("Subject: s\n", "text\n", &folder);
        message->SetNumber(3);  // no row yet
        message->CreateItem();
        message->CreateItem();
        message->SetNumber(4);
        message->SetRead();
        message->SetRead();
        message.reset();
        // SetNumber(3) finds no row and calls nothing. The first CreateItem makes the row and the
        // second finds it there; the new number and the first SetRead update it, while the second
        // SetRead changes no bit. Destruction lets the host forget the message before the row is
        // deleted.
        EXPECT_EQ(host.calls,
                  (std::vector<std::string>{"create", "update", "update", "forget", "delete"}));
    }

    // Without a main window there is no row.
    auto headless = Message("Subject: s\n");
    headless->CreateItem();
    EXPECT_EQ(headless->Item(), nullptr);
}

TEST_F(MsgTest, PrintNamesAddressesAndStatus)
{
    auto message = Message("From: Ann <ann@x>\nDate: Mon, 25 Jan 1999 10:00:00 +0000\n"
                           "Mime-Version: 1.0\nContent-Type: multipart/mixed; boundary=b\n"
                           "Status: RO\n");
    std::ostringstream out;
    message->Print(out);
    std::string trace = out.str();
    EXPECT_NE(trace.find("  From: [Ann <ann@x>]\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("  Date: Mon, 25 Jan 1999 10:00:00 +0000\n"), std::string::npos) << trace;
    // "Status: RO" shows as Read and the multipart message as Mime and Not-plain. Searching for
    // pieces leaves the rest of the trace free to change.
    EXPECT_NE(trace.find("Status: Read Mime Not-plain \n"), std::string::npos) << trace;
}
