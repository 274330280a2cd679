// Message rows over a real "From "-separated folder: the seven column
// texts, the status letters and pictures, hidden columns, the refreshes
// the message's status changes make, the thread chain's upkeep, and the
// heap requests a row's texts make.
// These before X's headers, whose macros clash with their names.
#include <gtest/gtest.h>

#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"

#include "app/MsgItemC.h"
#include "app/MsgItemPictures.h"
#include "content/MailIdentityC.h"
#include "prefs/SummaryPrefC.h"
#include "tests/support/MsgRowHost.h"
#include "tests/support/ReplacedAllocation.h"
#include "tests/support/TempDirTest.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Msg(const std::string& headers, const std::string& body = "line one\nline two\n")
{
    return "From someone@example.org Mon Jan 25 10:00:00 1999\n" + headers + "\n" + body + "\n";
}

class MsgItemTest : public TempDirTest {
protected:
    MsgItemTest() : TempDirTest("rows") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        host = std::make_unique<MsgRowHostC>(dir);
        setenv("TZ", "UTC", 1);
        tzset();
        MailIdentityC& me = TheMailIdentity();
        savedIdentity = me;
        me.userName = "me";
        me.userAtDomain = "me@example.org";
        SummaryPrefC& prefs = SummaryPrefs();
        savedFormat = prefs.dateFormat;
        for (SummaryColumnC& column : prefs.columns)
            column.visible = true;
    }
    void TearDown() override
    {
        folder.reset();
        TheMailIdentity() = savedIdentity;
        SummaryPrefs().dateFormat = savedFormat;
        for (SummaryColumnC& column : SummaryPrefs().columns)
            column.visible = true;
        TempDirTest::TearDown();
    }

    // The folder of the messages, scanned, with a row for each message.
    void Open(const std::string& box)
    {
        Write("box", box);
        Reopen();
    }
    // The folder written last, opened again: with the index its first
    // opening wrote.
    void Reopen()
    {
        folder = std::make_unique<UnixFolderC>(Path("box").c_str(), false);
        ASSERT_TRUE(folder->Scan());
        folder->CreateMsgItems();
    }
    MsgItemC* Row(unsigned index) { return MsgRowHostC::Row(folder->MsgAt(index)->Item()); }
    static std::string Column(MsgItemC* row, int column)
    {
        CharSpanC text = row->Field(SummaryPrefs().columnIndex[column]);
        return std::string(text.data ? text.data : "", text.length);
    }

    std::unique_ptr<MsgRowHostC> host;
    std::unique_ptr<UnixFolderC> folder;
    MailIdentityC savedIdentity;
    StringC savedFormat;
};

// Senders and subjects as the header lines give them.
struct SenderCaseC {
    std::string headers;
    const char* sender;
    const char* subject;
};

std::vector<SenderCaseC> SenderCases()
{
    const std::string date = "Date: Mon, 25 Jan 1999 10:00:00 +0000\n";
    return {
        {"From: \"Ann Author\" <ann@example.org>\nSubject: Hello\n" + date, "Ann Author", "Hello"},
        {"From: ann@example.org\nSubject: =?ISO-8859-1?Q?Gr=FC=DFe?=\n" + date, "ann@example.org",
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"From: =?ISO-8859-1?Q?J=F6rg?= <j@example.org>\n" + date, "J\xC3\xB6rg", "[No subject]"},
        {"From: =?utf-8?q?Jos=C3=A9_=C3=81lvarez?= <j@example.org>\n"
         "Subject: =?UTF-8?B?UmV1bmnDs24g4oKs?=\n" +
             date,
         "Jos\xC3\xA9 \xC3\x81lvarez", "Reuni\xC3\xB3n \xE2\x82\xAC"},
        {"From: ME@example.org\nTo: \"Bob B\" <bob@example.org>, carl@example.org\n" + date,
         "TO Bob B", "[No subject]"},
        {"From: me\nTo: carl@example.org\n" + date, "TO carl@example.org", "[No subject]"},
        {"From: Me Myself <me@example.org>\n" + date, "Me Myself", "[No subject]"},
        {"From:\nTo: bob@example.org\n" + date, "Unknown", "[No subject]"},
        // A fold's tab and a decoded escape show as blanks, not as pictures.
        {"From: \"Ann\tAuthor\" <ann@example.org>\nSubject: Re: build fails\n\t on sparc\n" + date,
         "Ann Author", "Re: build fails  on sparc"},
        {"From: ann@example.org\nSubject: =?utf-8?q?red=1B[31m_text?=\n" + date, "ann@example.org",
         "red [31m text"},
        // Names that are blank or quoted empty stand back for the address;
        // a name not in UTF-8 is taken as Latin-1.
        {"From: \"\" <blank@example.org>\n" + date, "blank@example.org", "[No subject]"},
        {"From: J\xF6rg <j@example.org>\n" + date, "J\xC3\xB6rg", "[No subject]"},
    };
}

TEST_F(MsgItemTest, ColumnTexts)
{
    const std::vector<SenderCaseC> cases = SenderCases();
    std::string box;
    for (const auto& entry : cases)
        box += Msg(entry.headers);
    // The second opening takes the From lists from the index the first
    // wrote, as they were stored.
    Write("box", box);
    for (const char* opening : {"scanned", "from the index"}) {
        SCOPED_TRACE(opening);
        Reopen();
        ASSERT_EQ(folder->MsgCount(), cases.size());
        for (unsigned i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].headers);
            MsgItemC* row = Row(i);
            EXPECT_EQ(Column(row, COLUMN_NUMBER), std::to_string(i + 1));
            EXPECT_EQ(Column(row, COLUMN_STATUS), "N");
            EXPECT_EQ(Column(row, COLUMN_SENDER), cases[i].sender);
            EXPECT_EQ(Column(row, COLUMN_SUBJECT), cases[i].subject);
            EXPECT_EQ(Column(row, COLUMN_DATE), "Mon, 25 Jan 1999 10:00:00 +0000");
            EXPECT_EQ(Column(row, COLUMN_LINES), "2");
            EXPECT_EQ(Column(row, COLUMN_BYTES), "18");
            EXPECT_EQ(row->FieldList().Size(), 7u);
        }
        folder.reset();
    }
}

// A row makes its texts when first asked for; the texts lent for the
// moment (what a view measures) are those it then keeps, and lending them
// makes neither the texts nor the message's From list.  Whatever a row
// shows changes with it: a status change or a reload tells the views.
TEST_F(MsgItemTest, TextsAreMadeWhenFirstAskedFor)
{
    std::string box;
    for (const auto& entry : SenderCases())
        box += Msg(entry.headers);
    Open(box);
    folder.reset();
    Reopen();
    auto lent = [](MsgItemC* row) {
        std::vector<std::string> texts;
        row->UseFieldTexts([&](const CharSpanC* spans, unsigned count) {
            for (unsigned i = 0; i < count; ++i)
                texts.emplace_back(spans[i].data, spans[i].length);
        });
        return texts;
    };
    for (unsigned i = 0; i < folder->MsgCount(); ++i) {
        SCOPED_TRACE(i);
        MsgItemC* row = Row(i);
        ASSERT_TRUE(row->FieldsDeferred());
        std::vector<std::string> texts = lent(row);
        EXPECT_TRUE(row->FieldsDeferred());
        CharSpanC stored;
        // The user's own mail may need the To list, and so its From list
        // is made.
        std::string headers = SenderCases()[i].headers;
        for (char& c : headers)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool mine = headers.find("from: me") != std::string::npos ||
                    headers.find("<me@") != std::string::npos;
        if (!mine && std::string(SenderCases()[i].sender) != "Unknown") {
            EXPECT_TRUE(row->Msg()->StoredFrom(stored));
        }
        ASSERT_EQ(texts.size(), 7u);
        for (unsigned c = 0; c < texts.size(); ++c) {
            CharSpanC kept = row->Field(static_cast<int>(c));
            EXPECT_EQ(texts[c], std::string(kept.data, kept.length)) << c;
        }
        EXPECT_FALSE(row->FieldsDeferred());
        EXPECT_EQ(lent(row), texts);
    }
    int changes = 0;
    auto count = [](void*, void* counter) { ++*static_cast<int*>(counter); };
    MsgItemC* row = Row(0);
    row->AddToCallbackChain(VItemC::Chain::FieldsChanged, count, &changes);
    row->LoadFields();
    EXPECT_TRUE(row->FieldsDeferred());
    EXPECT_EQ(changes, 1);
    row->SetRead();
    EXPECT_GE(changes, 2) << "a status change reaches texts not yet made";
    EXPECT_EQ(Column(row, COLUMN_STATUS), "");
    row->RemoveFromCallbackChain(VItemC::Chain::FieldsChanged, count, &changes);
}

TEST_F(MsgItemTest, DateTexts)
{
    Open(Msg("From: a@example.org\nDate: Mon, 25 Jan 1999 10:00:00 +0000\n") +
         Msg("From: a@example.org\nDate: sometime last week\n") + Msg("From: a@example.org\n") +
         Msg("From: a@example.org\nDate: Thu, 1 Jan 1970 00:00:00 +0000\n"));
    // The texts come from what the folder kept of the header lines.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(folder->MsgAt(i)->HeadersDropped()) << i;
    struct {
        const char* format;
        const char* texts[4];
    } cases[] = {
        {"",
         {"Mon, 25 Jan 1999 10:00:00 +0000", "sometime last week", "[No date]",
          "Thu, 1 Jan 1970 00:00:00 +0000"}},
        // A date the header does not give shows the header, never 1969.
        {"%Y-%m-%d %H:%M",
         {"1999-01-25 10:00", "sometime last week", "[No date]", "1970-01-01 00:00"}},
    };
    for (const auto& entry : cases) {
        SummaryPrefs().dateFormat = entry.format;
        for (unsigned i = 0; i < 4; ++i) {
            Row(i)->LoadFields();
            EXPECT_EQ(Column(Row(i), COLUMN_DATE), entry.texts[i]) << entry.format << " " << i;
        }
    }
    // A format whose result does not fit 127 bytes falls back to the header.
    SummaryPrefs().dateFormat = (std::string(120, 'x') + "%Y-%m-%d").c_str();
    Row(0)->LoadFields();
    EXPECT_EQ(Column(Row(0), COLUMN_DATE), "Mon, 25 Jan 1999 10:00:00 +0000");
    SummaryPrefs().dateFormat = (std::string(117, 'x') + "%Y-%m-%d").c_str();
    Row(0)->LoadFields();
    EXPECT_EQ(Column(Row(0), COLUMN_DATE), std::string(117, 'x') + "1999-01-25");
}

// A folder's rows are made by the thousand: making a row's texts asks the
// heap for the row's one block of texts, not for a buffer per text.
TEST_F(MsgItemTest, LoadingTextsAsksTheHeapOncePerRow)
{
    const unsigned rows = 40;
    std::string box;
    for (unsigned i = 0; i < rows; ++i)
        box += Msg("From: Alice Example <alice@example.org>\nSubject: a subject longer than "
                   "a buffer's first step, number " +
                   std::to_string(i) + "\nDate: Mon, 25 Jan 1999 10:00:00 +0000\n");
    Open(box);
    for (const char* format : {"", "%Y-%m-%d %H:%M"}) {
        SummaryPrefs().dateFormat = format;
        Row(0)->LoadFields();
        Row(0)->FieldList();
        uint64_t before = replaced_allocation::requests;
        for (unsigned i = 0; i < rows; ++i) {
            Row(i)->LoadFields();
            Row(i)->FieldList();
        }
        EXPECT_LE(replaced_allocation::requests - before, rows) << format;
        EXPECT_EQ(Column(Row(rows - 1), COLUMN_SENDER), "Alice Example");
    }
}

TEST_F(MsgItemTest, StatusLettersAndPictures)
{
    Open(Msg("From: a@example.org\nSubject: s\n"));
    MsgC* message = folder->MsgAt(0);
    MsgItemC* row = Row(0);
    struct {
        uint32_t status;
        const char* letters;
        MsgPicture picture;
    } cases[] = {
        {MSG_READ, "", MsgPicture::Read},
        {MSG_READ | MSG_MIME, "M", MsgPicture::ReadMime},
        {0, "U", MsgPicture::Unread},
        {MSG_MIME, "MU", MsgPicture::UnreadMime},
        {MSG_NEW, "N", MsgPicture::New},
        {MSG_NEW | MSG_MIME | MSG_DELETED, "MND", MsgPicture::DeletedMime},
        {MSG_NEW | MSG_DELETED, "ND", MsgPicture::Deleted},
        {MSG_PARTIAL | MSG_MIME | MSG_NEW, "mN", MsgPicture::Partial},
        {MSG_PARTIAL | MSG_SAVED | MSG_READ, "mS", MsgPicture::Saved},
        {MSG_SAVED | MSG_MIME | MSG_READ, "MS", MsgPicture::SavedMime},
        {MSG_VIEWED | MSG_READ | MSG_DELETED, "*D", MsgPicture::Viewed},
        {MSG_VIEWED | MSG_READ | MSG_MIME, "*M", MsgPicture::ViewedMime},
        {MSG_READ | MSG_REPLIED | MSG_FORWARDED | MSG_RESENT | MSG_PRINTED | MSG_FILTERED, ">FBP|",
         MsgPicture::Read},
        {MSG_READ | MSG_FLAGGED | MSG_SUN | MSG_CHANGED, "", MsgPicture::Read},
        {MSG_NEW | MSG_SAVED | MSG_DELETED | MSG_REPLIED, "NDS>", MsgPicture::Deleted},
    };
    for (const auto& entry : cases) {
        message->ClearStatus(~0u, false);
        // One bit at a time: a word is set only when none of it is.
        for (uint32_t bit = 1; bit; bit <<= 1) {
            if (entry.status & bit)
                message->SetStatus(bit, false);
        }
        SCOPED_TRACE(entry.letters);
        EXPECT_EQ(Column(row, COLUMN_STATUS), entry.letters);
        EXPECT_EQ(row->SmallXpm(), MsgPictureData(entry.picture));
        EXPECT_EQ(row->LargeXpm(), nullptr);
    }
    // Every picture is its own, 24 by 16 with a transparent colour.
    for (int i = 0; i < static_cast<int>(MsgPicture::Count); ++i) {
        XpmDataT data = MsgPictureData(static_cast<MsgPicture>(i));
        EXPECT_EQ(std::string(data[0]).substr(0, 6), "24 16 ") << i;
        EXPECT_NE(std::string(data[1]).find("None"), std::string::npos) << i;
        for (int j = 0; j < i; ++j)
            EXPECT_NE(data, MsgPictureData(static_cast<MsgPicture>(j)));
    }
}

TEST_F(MsgItemTest, SettersRefreshTheRowAndSkipWhenExiting)
{
    Open(Msg("From: a@example.org\nSubject: s\n") + Msg("From: b@example.org\nSubject: t\n"));
    MsgItemC* row = Row(0);
    row->SetRead();
    EXPECT_TRUE(row->IsRead());
    EXPECT_FALSE(row->IsNew());
    EXPECT_EQ(Column(row, COLUMN_STATUS), "");
    row->SetReplied();
    row->SetSaved();
    EXPECT_EQ(Column(row, COLUMN_STATUS), "S>");
    EXPECT_EQ(row->SmallXpm(), MsgPictureData(MsgPicture::Saved));
    row->ClearSaved();
    row->ClearRead();
    EXPECT_TRUE(row->IsUnread());
    EXPECT_EQ(Column(row, COLUMN_STATUS), "U>");
    // A number change reaches the number column through the message.
    folder->MsgAt(1)->SetNumber(7);
    EXPECT_EQ(Column(Row(1), COLUMN_NUMBER), "7");
    // Once the program exits, the saving of folders redraws nothing.
    host->exiting = true;
    row->SetDeleted();
    EXPECT_TRUE(row->IsDeleted());
    EXPECT_EQ(Column(row, COLUMN_STATUS), "U>");
}

TEST_F(MsgItemTest, HiddenColumnsStayEmptyUntilShown)
{
    Open(Msg("From: a@example.org\nSubject: s\n"));
    SummaryPrefC& prefs = SummaryPrefs();
    prefs.columns[prefs.columnIndex[COLUMN_SUBJECT]].visible = false;
    prefs.columns[prefs.columnIndex[COLUMN_STATUS]].visible = false;
    MsgItemC* row = Row(0);
    row->LoadFields();
    EXPECT_EQ(Column(row, COLUMN_SUBJECT), "");
    row->SetRead();
    EXPECT_EQ(Column(row, COLUMN_STATUS), "");
    EXPECT_EQ(Column(row, COLUMN_SENDER), "a@example.org");
    prefs.columns[prefs.columnIndex[COLUMN_SUBJECT]].visible = true;
    prefs.columns[prefs.columnIndex[COLUMN_STATUS]].visible = true;
    row->LoadFields();
    EXPECT_EQ(Column(row, COLUMN_SUBJECT), "s");
    EXPECT_EQ(Column(row, COLUMN_STATUS), "");
}

TEST_F(MsgItemTest, ThreadChainSurvivesItsMiddleRow)
{
    Open(Msg("From: a@example.org\nSubject: plans\n") +
         Msg("From: b@example.org\nSubject: other\n") +
         Msg("From: c@example.org\nSubject: Re: plans\n") +
         Msg("From: d@example.org\nSubject: RE: Plans\n"));
    MsgItemC* first = Row(0);
    MsgItemC* middle = Row(2);
    MsgItemC* last = Row(3);
    ASSERT_EQ(first->NextInThread(), middle);
    ASSERT_EQ(middle->NextInThread(), last);
    EXPECT_EQ(last->PrevInThread(), middle);
    EXPECT_EQ(ThreadHead(last), first);
    EXPECT_EQ(Row(1)->NextInThread(), nullptr);
    EXPECT_EQ(Row(1)->PrevInThread(), nullptr);
    host->deletedByTest.insert(middle);
    delete middle;
    EXPECT_EQ(first->NextInThread(), last);
    EXPECT_EQ(last->PrevInThread(), first);
    EXPECT_EQ(ThreadHead(last), first);
}

}  // namespace
