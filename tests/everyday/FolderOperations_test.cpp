// Everything a user does with messages, on an in-box as users have it
// (EverydayInbox.py: notes of a few hundred bytes to attachments of
// several megabytes, CR LF and LF, UTF-8 headers, body lines that begin
// with "From "), between Unix, MMDF and MH folders and mailboxes on a
// private Dovecot: copying, moving, archiving, automatic filing, saving
// after deleting, expunging and the Fcc copy of a message sent.  Python's
// reader checks every folder afterwards: every message there once, its
// header block and body as they were, nothing else changed.
#include "content/HeaderC.h"
#include "foundation/RuleDictC.h"
#include "mailstore/MsgC.h"
#include "tests/support/EverydayStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

enum class Operation { Copy, Move, Archive, AutoFile, Expunge, SaveAfterDeleting, Fcc };

const char* OperationName(Operation operation)
{
    static const char* const names[] = {
        "Copy", "Move", "Archive", "AutoFile", "Expunge", "SaveAfterDeleting", "Fcc"};
    return names[static_cast<int>(operation)];
}

// Operations between two folders, and those on one folder (to is unused).
struct Case {
    Operation operation;
    StoreFormat from;
    StoreFormat to;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << OperationName(c.operation) << " " << FormatName(c.from) << " to " << FormatName(c.to);
}

std::string Id(int n)
{
    return "<everyday." + std::to_string(n) + "@example.org>";
}

std::set<std::string> Ids(std::initializer_list<int> numbers)
{
    std::set<std::string> ids;
    for (int n : numbers)
        ids.insert(Id(n));
    return ids;
}

// What a copy or a move carries: the first and the last message, the
// large ones (64 KiB and more), CR LF ones, UTF-8 headers, body lines that
// begin with "From ", a header block that runs into the text, and a
// message read elsewhere.
const std::set<std::string> carried = Ids({1, 2, 3, 4, 5, 10, 11, 14, 16, 30});
// What is deleted before a save: the first, the last and the largest.
const std::set<std::string> deleted = Ids({1, 5, 10, 16, 30});
// What the automatic filing rule names: every subject the rule matches
// but that of message 14, which is read and so stays.
const char* const filingRule = "^Subject:.*\\(Spreadsheet\\|video\\|CRLF\\|empty line\\|Already\\)";
const std::set<std::string> filed = Ids({4, 5, 10, 11, 16});

class FolderOperations : public EverydayStoreTest, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        EverydayStoreTest::SetUp();
        // An IMAP folder's lines come over the protocol with CR LF ends.
        if (GetParam().from == StoreFormat::Imap || GetParam().to == StoreFormat::Imap)
            ends = LineEnds::AllAsLf;
    }

    // The messages of the folder whose ids are among ids, in its order.
    static std::vector<MsgC*> Among(FolderC* folder, const std::set<std::string>& ids)
    {
        std::vector<MsgC*> found;
        for (unsigned i = 0; i < folder->MsgCount(); ++i) {
            CharSpanC id = folder->MsgAt(i)->Id();
            if (ids.count(std::string(id.data ? id.data : "", id.length)))
                found.push_back(folder->MsgAt(i));
        }
        return found;
    }

    // The target as the factory makes a new folder of its format.
    FolderC* Created(const std::string& name, StoreFormat format)
    {
        static const int types[] = {FOLDER_UNIX, FOLDER_MMDF, FOLDER_MH, FOLDER_IMAP};
        FolderPrefs().defaultFolderType = types[static_cast<int>(format)];
        return Open(name, true);
    }

    LineEnds ends = LineEnds::HeaderAsLf;
};

TEST_P(FolderOperations, EveryMessageOnceAndWhole)
{
    const Case c = GetParam();
    const bool twoFolders = c.operation != Operation::Expunge &&
                            c.operation != Operation::SaveAfterDeleting;
    const bool fromInbox = c.operation != Operation::Fcc;
    const CensusT inbox = FixtureCensus("inbox", ends);
    const CensusT more = FixtureCensus("more", ends);

    std::string sourceName;
    FolderC* source = nullptr;
    if (fromInbox) {
        // Archiving and filing work on the in-box.
        bool onInbox = c.operation == Operation::Archive || c.operation == Operation::AutoFile;
        sourceName = onInbox ? PlaceInbox(c.from) : Place(c.from, "source", Content::Inbox);
        source = Open(sourceName);
        ASSERT_NE(source, nullptr) << reports.AllText();
        ASSERT_EQ(source->MsgCount(), inbox.size());
        if (onInbox) {
            ASSERT_TRUE(source->inBox);
            host.inBox = source;
        }
    }
    // An existing folder holds mail already; a move and filing make theirs.
    StoreFormat targetFormat = c.operation == Operation::Fcc ? c.from : c.to;
    bool newTarget = c.operation == Operation::Move || c.operation == Operation::AutoFile;
    std::string targetName;
    FolderC* target = nullptr;
    if (twoFolders) {
        targetName = Place(targetFormat, "target", newTarget ? Content::None : Content::More);
        target = newTarget ? Created(targetName, targetFormat) : Open(targetName);
        ASSERT_NE(target, nullptr) << reports.AllText();
    }

    CensusT sourceWant = inbox;
    CensusT targetWant = newTarget ? CensusT() : more;
    switch (c.operation) {
    case Operation::Copy:
        for (MsgC* message : Among(source, carried))
            EXPECT_TRUE(target->AddMsg(message)) << reports.AllText();
        targetWant = CensusJoined(targetWant, CensusSelected(inbox, carried));
        break;
    case Operation::Move:
        for (MsgC* message : Among(source, carried)) {
            EXPECT_TRUE(target->AddMsg(message)) << reports.AllText();
            message->SetDeleted();
        }
        EXPECT_TRUE(source->Save()) << reports.AllText();
        sourceWant = CensusSelected(inbox, carried, false);
        targetWant = CensusSelected(inbox, carried);
        break;
    case Operation::Archive:
        // The read messages go, last first, as the in-box's save archives
        // them.
        for (MsgC* message : Among(source, carried))
            message->SetRead();
        for (unsigned i = source->MsgCount(); i-- > 0;) {
            MsgC* message = source->MsgAt(i);
            if (message->IsRead()) {
                EXPECT_TRUE(target->AddMsg(message)) << reports.AllText();
                message->SetDeleted();
            }
        }
        EXPECT_TRUE(source->Save()) << reports.AllText();
        sourceWant = CensusSelected(inbox, carried, false);
        targetWant = CensusJoined(targetWant, CensusReversed(CensusSelected(inbox, carried)));
        break;
    case Operation::AutoFile: {
        RuleDictC rules;
        rules.Add(RegexC(filingRule), StringC(targetName.c_str()));
        for (unsigned i = 0; i < source->MsgCount(); ++i) {
            MsgC* message = source->MsgAt(i);
            if (message->IsSet(MSG_DELETED | MSG_PARTIAL | MSG_READ))
                continue;
            const StringC* name = message->MatchRule(rules);
            if (!name)
                continue;
            FolderC* folder = FolderPrefs().GetFolder(*name, true);
            ASSERT_EQ(folder, target);
            EXPECT_TRUE(folder->AddMsg(message)) << reports.AllText();
            message->SetSaved();
            message->SetDeleted();
        }
        EXPECT_TRUE(source->Save()) << reports.AllText();
        sourceWant = CensusSelected(inbox, filed, false);
        targetWant = CensusSelected(inbox, filed);
        break;
    }
    case Operation::Expunge:
        for (MsgC* message : Among(source, deleted))
            message->SetDeleted();
        EXPECT_TRUE(source->Save()) << reports.AllText();
        sourceWant = CensusSelected(inbox, deleted, false);
        break;
    case Operation::SaveAfterDeleting:
        // Read, flagged, replied to: every kept message gets new status.
        for (unsigned i = 0; i < source->MsgCount(); ++i) {
            source->MsgAt(i)->SetRead();
            if (i % 3 == 1)
                source->MsgAt(i)->SetStatus(MSG_FLAGGED | MSG_REPLIED);
        }
        for (MsgC* message : Among(source, deleted))
            message->SetDeleted();
        EXPECT_TRUE(source->Save()) << reports.AllText();
        sourceWant = CensusSelected(inbox, deleted, false);
        break;
    case Operation::Fcc: {
        std::string block = TempDirTest::Read(EverydayFile("outgoing.headers"));
        std::unique_ptr<HeaderC> headers(
            ParseHeaders(CharSpanC(block.data(), static_cast<unsigned>(block.size()))));
        EXPECT_TRUE(target->AddFile(headers.get(), EverydayFile("outgoing.body").c_str()))
            << reports.AllText();
        targetWant = CensusJoined(targetWant, FixtureCensus("outgoing", ends));
        break;
    }
    }

    if (source) {
        SCOPED_TRACE("the folder the messages came from");
        EXPECT_EQ(CensusText(CensusOf(c.from, sourceName, ends)), CensusText(sourceWant));
    }
    if (target) {
        SCOPED_TRACE("the folder they went to");
        EXPECT_EQ(CensusText(CensusOf(targetFormat, targetName, ends)), CensusText(targetWant));
    }
    EXPECT_EQ(reports.AllText(), "");
}

// A message written with CR LF line ends (message 4, below the sizes that
// are copied as ranges) keeps them, its header block's as well as its
// body's, when it is copied into any local format and when its folder is
// saved with its status changed.
class CrLfMessages : public EverydayStoreTest, public testing::WithParamInterface<StoreFormat> {};

TEST_P(CrLfMessages, KeepTheirLineEnds)
{
    const std::set<std::string> crlf = Ids({4});
    const CensusT want = CensusSelected(FixtureCensus("inbox", LineEnds::Exact), crlf);
    std::string sourceName = Place(GetParam(), "source", Content::Inbox);
    FolderC* source = Open(sourceName);
    ASSERT_NE(source, nullptr);
    MsgC* message = nullptr;
    for (unsigned i = 0; i < source->MsgCount(); ++i) {
        if (crlf.count(std::string(source->MsgAt(i)->Id().data, source->MsgAt(i)->Id().length)))
            message = source->MsgAt(i);
    }
    ASSERT_NE(message, nullptr);
    for (StoreFormat format : {StoreFormat::Unix, StoreFormat::Mmdf, StoreFormat::Mh}) {
        SCOPED_TRACE(std::string("copied into ") + FormatName(format));
        std::string name = Place(format, std::string("to") + FormatName(format), Content::More);
        FolderC* target = Open(name);
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->AddMsg(message)) << reports.AllText();
        EXPECT_EQ(CensusText(CensusSelected(CensusOf(format, name, LineEnds::Exact), crlf)),
                  CensusText(want));
    }
    SCOPED_TRACE("its folder saved");
    message->SetRead();
    EXPECT_TRUE(source->Save()) << reports.AllText();
    EXPECT_EQ(CensusText(CensusSelected(CensusOf(GetParam(), sourceName, LineEnds::Exact), crlf)),
              CensusText(want));
}

INSTANTIATE_TEST_SUITE_P(Everyday, CrLfMessages,
                         testing::Values(StoreFormat::Unix, StoreFormat::Mmdf, StoreFormat::Mh),
                         [](const testing::TestParamInfo<StoreFormat>& info) {
                             return std::string(FormatName(info.param));
                         });

std::vector<Case> Cases()
{
    const StoreFormat all[] = {StoreFormat::Unix, StoreFormat::Mmdf, StoreFormat::Mh,
                               StoreFormat::Imap};
    // The in-box is a Unix folder or an IMAP mailbox.
    const StoreFormat inboxes[] = {StoreFormat::Unix, StoreFormat::Imap};
    std::vector<Case> cases;
    for (Operation operation : {Operation::Copy, Operation::Move}) {
        for (StoreFormat from : all)
            for (StoreFormat to : all)
                cases.push_back({operation, from, to});
    }
    for (Operation operation : {Operation::Archive, Operation::AutoFile}) {
        for (StoreFormat from : inboxes)
            for (StoreFormat to : all)
                cases.push_back({operation, from, to});
    }
    for (Operation operation : {Operation::Expunge, Operation::SaveAfterDeleting, Operation::Fcc}) {
        for (StoreFormat format : all)
            cases.push_back({operation, format, format});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Everyday, FolderOperations, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = OperationName(info.param.operation);
                             name += FormatName(info.param.from);
                             if (info.param.operation <= Operation::AutoFile)
                                 name += std::string("To") + FormatName(info.param.to);
                             return name;
                         });

}  // namespace
