// The message list's order over real folders: every sort key, alone and
// combined, message by message and thread by thread, against a reference
// sort worked out from what the generator wrote; each key a strict weak
// order over sampled triples; threads kept together when dates tie.
// These before X's headers, whose macros clash with their names.
#include <gtest/gtest.h>

#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"

#include "app/CompareMsgItems.h"
#include "app/MsgItemC.h"
#include "mailstore/SortKeyC.h"
#include "mailstore/SortMgrC.h"
#include "tests/support/MsgRowHost.h"
#include "tests/support/TempDirTest.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// What the generator wrote into one message.
struct WrittenMsgC {
    int number;
    bool hasFrom, hasTo, hasSubject;
    std::string fromText, toText;  // the display name, else the address
    // Left empty without a subject, and its letter case is kept as written.
    std::string key;               // the subject without its reply prefix
    time_t date;                   // -1 for a text that is no date, 0 without one
    int statusClass;               // 0 new, 1 unread, 2 read
    bool deleted;
    long lines, bytes;
};

// gmtime_r breaks the time down as UTC, so the fixed "+0000" zone is true and a reader of the
// header gets the same second back.
std::string DateHeader(time_t when)
{
    char text[64];
    struct tm parts;
    gmtime_r(&when, &parts);
    strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &parts);
    return text;
}

// Builds mailbox text from a seeded random engine and notes in written what each message should
// read as. The same seed gives the same folder, so a failure can be run again.
class FolderGenerator {
public:
    explicit FolderGenerator(unsigned seed) : random(seed) {}

    // To be called once per generator: a second call would append to written while the numbers
    // start again at 1, and written[n - 1] would no longer be message n.
    std::string Make(int count)
    {
        std::string box;
        for (int n = 1; n <= count; ++n)
            box += One(n, count);
        return box;
    }

    std::vector<WrittenMsgC> written;

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // Few names and addresses, so that texts tie often; letter case varies.
    std::string Address(int n)
    {
        // 3 and 40 share no factor, so each of the 40 addresses can come up in both spellings: 40
        // gives "user0", 120 gives "User0".
        return (n % 3 ? "user" : "User") + std::to_string(n % 40) + "@example.org";
    }
    // 1 gives "Person 1" and 26 gives "person 1", the same name but for its case.
    std::string Name(int n) { return (n % 2 ? "Person " : "person ") + std::to_string(n % 25); }

    // Three equally likely forms: no address, a bare address, or a quoted name with an address.
    // Text is what the sort should compare, so the name wins over the address and loses its
    // quotes.
    std::string AddressHeader(const char* field, bool& has, std::string& text)
    {
        int kind = Pick(3);
        has = kind > 0;
        int who = Pick(1000);
        // The two ways of having no address: From stands there empty, To is left out altogether.
        // For both, has is false and text stays empty.
        if (kind == 0)
            return std::string(field) == "From" ? "From:\n" : "";
        std::string address = Address(who);
        if (kind == 1) {
            text = address;
            return std::string(field) + ": " + address + "\n";
        }
        text = Name(who);
        return std::string(field) + ": \"" + text + "\" <" + address + ">\n";
    }

    // Leaves header empty for a message without a date; otherwise fills in the whole line. One
    // message in ten has no date, one an unreadable date and one a fixed date.
    time_t Date(std::string& header)
    {
        // Edge values: 1 is the smallest time that differs from the 0 of a missing date, and
        // 2147483647 is the largest that 32 signed bits hold.
        static const time_t fixed[] = {1, 2147483647, 86400 * 365, 946684800};
        int kind = Pick(10);
        if (kind == 0)
            return 0;
        if (kind == 1) {
            header = "Date: around teatime\n";
            return -1;
        }
        // Midnights from 1 January 1990 on, over 14,000 days. Whole days make equal dates likely
        // in a large folder.
        time_t when = kind == 2 ? fixed[Pick(4)] : 631152000 + 86400L * Pick(14000);
        header = "Date: " + DateHeader(when) + "\n";
        return when;
    }

    std::string One(int n, int count)
    {
        // Zeroed, so the fields that a missing header leaves alone already hold "no value".
        WrittenMsgC m{};
        m.number = n;
        std::string headers = AddressHeader("From", m.hasFrom, m.fromText);
        headers += AddressHeader("To", m.hasTo, m.toText);
        m.hasSubject = Pick(10) != 0;
        if (m.hasSubject) {
            // About four messages share a topic: a count of 10,000 gives 2,501 topics. The + 1
            // keeps Pick's range valid for counts below 4.
            int topic = Pick(count / 4 + 1);
            // One key in eight gets a capital letter. It still joins the same thread, where letter
            // case is ignored, but differs when subjects are compared as text.
            m.key = (Pick(8) ? "topic " : "Topic ") + std::to_string(topic);
            headers += "Subject: " + std::string(Pick(2) ? "Re: " : "") + m.key + "\n";
        }
        std::string dateHeader;
        m.date = Date(dateHeader);
        headers += dateHeader;
        // Class 0 writes no Status line at all, 1 writes "O" and 2 writes "RO".
        m.statusClass = Pick(3);
        if (m.statusClass == 1)
            headers += "Status: O\n";
        else if (m.statusClass == 2)
            headers += "Status: RO\n";
        std::string body;
        // Lines are runs of one letter, 0 to 69 long, so blank lines occur but none can begin with
        // "From " and be taken for the next message.
        m.lines = Pick(12);
        for (long i = 0; i < m.lines; ++i)
            body += std::string(Pick(70), 'a' + i % 26) + "\n";
        // Counted before the blank line that ends the message in the box is added, so that line
        // belongs neither to lines nor to bytes.
        m.bytes = static_cast<long>(body.size());
        m.deleted = Pick(10) == 0;
        written.push_back(m);
        return "From sender@example.org Mon Jan 25 10:00:00 1999\n" + headers + "\n" + body + "\n";
    }

    std::mt19937 random;
};

// The reference: each key's value worked out from the written messages,
// threads as chains of equal keys (letter case ignored) in folder order.
class ReferenceOrder {
public:
    // Keeps a reference to the messages, so the vector must outlive this object and be filled
    // before it is built.
    explicit ReferenceOrder(const std::vector<WrittenMsgC>& msgs) : msgs(msgs)
    {
        std::map<std::string, std::vector<int>> chains;
        for (const WrittenMsgC& m : msgs) {
            // Without a subject a message joins no chain, not even with others that lack one; its
            // threadOf stays -1.
            if (!m.hasSubject)
                continue;
            std::string lower = m.key;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            chains[lower].push_back(m.number - 1);
        }
        threadOf.assign(msgs.size(), -1);
        for (auto& entry : chains) {
            // The size before the push_back below is the index this chain is about to get.
            for (int index : entry.second)
                threadOf[index] = static_cast<int>(threads.size());
            threads.push_back(entry.second);
        }
        // Needs both threadOf and threads complete.
        WorkOutThreads();
    }

    // The order of the message indexes for one key set.
    std::vector<int> Sort(const SortMgrC& manager) const
    {
        std::vector<int> order(msgs.size());
        for (unsigned i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // The first key that tells two messages apart decides. The index settles what is left, so
        // no two messages are equal and std::sort, which is not stable, can give one result only.
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            for (unsigned k = 0; k < manager.keys.Size(); ++k) {
                const SortKeyC& key = *manager.keys[k];
                int result = manager.threaded ? Thread(key, a, b, manager.threadDescending)
                                              : Single(key, msgs[a], msgs[b]);
                if (result != 0)
                    return result < 0;
            }
            return a < b;
        });
        return order;
    }

private:
    template <typename T>
    static int Order(const T& a, const T& b, bool reverse)
    {
        int result = a < b ? -1 : (b < a ? 1 : 0);
        return reverse ? -result : result;
    }
    // A missing text comes before a present one whichever way the key runs: reversed, the messages
    // without a sender still lead, followed by the names from last to first. Two missing texts tie
    // and leave the choice to the next key.
    static int Texts(bool hasA, const std::string& a, bool hasB, const std::string& b, bool reverse)
    {
        if (!hasA || !hasB)
            return hasA == hasB ? 0 : (hasA ? 1 : -1);
        return Order(a, b, reverse);
    }

    static int Single(const SortKeyC& key, const WrittenMsgC& a, const WrittenMsgC& b)
    {
        bool r = key.reverse != 0;
        switch (key.code) {
        case SORT_NUMBER:
            return Order(a.number, b.number, r);
        case SORT_STATUS:
            return Order(a.statusClass, b.statusClass, r);
        case SORT_SENDER:
            return Texts(a.hasFrom, a.fromText, b.hasFrom, b.fromText, r);
        case SORT_TO:
            return Texts(a.hasTo, a.toText, b.hasTo, b.toText, r);
        case SORT_SUBJECT:
            // Unlike the senders, a missing subject is simply the empty text: first in ascending
            // order, last when reversed.
            return Order(a.key, b.key, r);
        case SORT_DATE:
            // Ascending, the unreadable dates (-1) come first, then the missing ones (0), then the
            // real ones.
            return Order(a.date, b.date, r);
        case SORT_LINES:
            return Order(a.lines, b.lines, r);
        case SORT_BYTES:
            return Order(a.bytes, b.bytes, r);
        default:
            return 0;
        }
    }

    // The members of a message's thread, the message alone when it has none.
    std::vector<int> Members(int index) const
    {
        // Deleted messages are included; the caller passes over them.
        return threadOf[index] < 0 ? std::vector<int>{index} : threads[threadOf[index]];
    }

    // A thread's facts, for every message of it.
    void WorkOutThreads()
    {
        for (unsigned index = 0; index < msgs.size(); ++index) {
            std::vector<int> members = Members(static_cast<int>(index));
            const WrittenMsgC* oldest = nullptr;
            const WrittenMsgC* newest = nullptr;
            // These values stand when every member is deleted: the first row represents the thread
            // and the sums are 0. Class 2 is the highest, so std::min can only lower it.
            ThreadFactsC facts{&msgs[members.front()], &msgs[members.front()], 2, 0, 0};
            for (int member : members) {
                const WrittenMsgC& m = msgs[member];
                if (m.deleted)
                    continue;
                // Strictly less, so among equal dates the earliest row stays the representative.
                // The test for the newest is strict for the same reason: with three equal dates,
                // both point to the first row.
                if (!oldest || m.date < oldest->date)
                    oldest = &m;
                if (!newest || m.date > newest->date)
                    newest = &m;
                facts.statusClass = std::min(facts.statusClass, m.statusClass);
                facts.lines += m.lines;
                facts.bytes += m.bytes;
            }
            // Both pointers are set by the first member that is not deleted, so testing one is
            // enough.
            if (oldest) {
                facts.oldest = oldest;
                facts.newest = newest;
            }
            thread.push_back(facts);
        }
    }

    // Status, lines and bytes compare facts of the whole thread; the remaining keys compare its
    // newest or oldest message. Messages of one thread then tie, and later keys or the index order
    // them.
    int Thread(const SortKeyC& key, int a, int b, bool newest) const
    {
        bool r = key.reverse != 0;
        switch (key.code) {
        case SORT_STATUS:
            return Order(thread[a].statusClass, thread[b].statusClass, r);
        case SORT_SUBJECT:
            // Compares the messages' own subjects, not a representative's, so "topic 7" and "Topic
            // 7" differ here although they share a thread.
            return Single(key, msgs[a], msgs[b]);
        case SORT_LINES:
            return Order(thread[a].lines, thread[b].lines, r);
        case SORT_BYTES:
            return Order(thread[a].bytes, thread[b].bytes, r);
        default:
            return newest ? Single(key, *thread[a].newest, *thread[b].newest)
                          : Single(key, *thread[a].oldest, *thread[b].oldest);
        }
    }

    // The representatives (the first row's message when all are deleted),
    // the best status class and the sums over the rows not deleted.
    struct ThreadFactsC {
        const WrittenMsgC* oldest;
        const WrittenMsgC* newest;
        int statusClass;
        long lines, bytes;
    };

    const std::vector<WrittenMsgC>& msgs;
    // Indexed by message, not by thread: members of one thread hold equal copies.
    std::vector<ThreadFactsC> thread;
    // The message's index into threads, or -1.
    std::vector<int> threadOf;
    std::vector<std::vector<int>> threads;
};

// Each string goes to SortMgrC::Set as it stands. The reference then reads the resulting keys back
// from the manager, so these sets test the order and not the parsing.
const char* const keySets[] = {
    "NUMBER",
    "NUMBER(D)",
    "STATUS",
    "STATUS(D)",
    "SENDER",
    "SENDER(D)",
    "TO",
    "TO(D)",
    "SUBJECT",
    "SUBJECT(D)",
    "DATE",
    "DATE(D)",
    "LINES",
    "LINES(D)",
    "BYTES",
    "SIZE(D)",
    "STATUS SENDER(D) DATE",
    "TO(D) LINES BYTES(D)",
    "THREAD NUMBER",
    "THREAD(D) NUMBER(D)",
    "THREAD STATUS",
    "THREAD(D) STATUS(D)",
    "THREAD SENDER",
    "THREAD(D) SENDER(D)",
    "THREAD TO",
    "THREAD(D) TO",
    "THREAD SUBJECT",
    "THREAD SUBJECT(D)",
    "THREAD DATE",
    "THREAD(D) DATE(D)",
    "THREAD(D) DATE",
    "THREAD LINES",
    "THREAD LINES(D)",
    "THREAD BYTES",
    "THREAD(D) BYTES(D)",
    "THREAD SUBJECT DATE(D) STATUS",
};

class CompareMsgItemsTest : public TempDirTest {
protected:
    CompareMsgItemsTest() : TempDirTest("order") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        host = std::make_unique<MsgRowHostC>(dir);
    }
    void TearDown() override
    {
        // The file is closed only if OpenGenerated got it open. The folder goes before the base
        // class tears down, while the host still exists.
        if (heldOpen)
            folder->CloseFile();
        folder.reset();
        TempDirTest::TearDown();
    }

    // Fills rows in folder order, so rows[i] is the item of message i + 1.
    void Open(const std::string& box)
    {
        Write("box", box);
        folder = std::make_unique<UnixFolderC>(Path("box").c_str(), false);
        ASSERT_TRUE(folder->Scan());
        folder->CreateMsgItems();
        for (unsigned i = 0; i < folder->MsgCount(); ++i)
            rows.push_back(folder->MsgAt(i)->Item());
    }

    // The folder from the generator, with its deleted messages marked.
    void OpenGenerated(FolderGenerator& generator, int count)
    {
        Open(generator.Make(count));
        // A failed ASSERT inside Open leaves only Open, so the count is checked here before
        // messages are fetched by number.
        ASSERT_EQ(folder->MsgCount(), static_cast<unsigned>(count));
        // Held open, so that the header lines the TO key reads again come
        // from one stream and not from a fresh open for each message.
        ASSERT_TRUE(folder->OpenFile());
        heldOpen = true;
        for (const WrittenMsgC& m : generator.written) {
            MsgC* message = folder->MsgAt(m.number - 1);
            if (m.deleted)
                message->SetStatus(MSG_DELETED, false);
            // What the reference assumes the folder read.
            ASSERT_EQ(message->Date(), m.date) << m.number;
            ASSERT_EQ(message->BodyLines(), m.lines) << m.number;
            ASSERT_EQ(message->BodyBytes(), m.bytes) << m.number;
        }
    }

    std::vector<int> SortedNumbers()
    {
        // Sorts a copy: rows must stay in folder order for the next key set. The comparison
        // function gets no context from qsort, so the caller sets host->sortMgr first.
        std::vector<VItemC*> sorted = rows;
        std::qsort(sorted.data(), sorted.size(), sizeof(VItemC*), CompareMsgItems);
        std::vector<int> numbers;
        for (VItemC* row : sorted)
            numbers.push_back(MsgRowHostC::Row(row)->Msg()->Number());
        return numbers;
    }

    std::unique_ptr<MsgRowHostC> host;
    std::unique_ptr<UnixFolderC> folder;
    std::vector<VItemC*> rows;
    bool heldOpen = false;
};

TEST_F(CompareMsgItemsTest, EveryKeyAgreesWithTheReferenceOnLargeFolders)
{
    FolderGenerator generator(20261215);
    OpenGenerated(generator, 10000);
    // Built after OpenGenerated, which fills generator.written.
    ReferenceOrder reference(generator.written);
    for (const char* keys : keySets) {
        SCOPED_TRACE(keys);
        host->sortMgr.Set(keys);
        std::vector<int> expected;
        // The reference yields indexes from 0, while messages count from 1.
        for (int index : reference.Sort(host->sortMgr))
            expected.push_back(index + 1);
        std::vector<int> actual = SortedNumbers();
        // Must hold before std::mismatch, which reads as many elements from expected as actual
        // has.
        ASSERT_EQ(actual.size(), expected.size());
        auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin());
        EXPECT_TRUE(mismatch.first == actual.end())
            << "first difference at place " << (mismatch.first - actual.begin()) << ": message "
            << *mismatch.first << " where the reference has " << *mismatch.second;
    }
}

// Each key alone, without the number tie-break: ties are common in these
// folders, so the equivalence classes are tested as well as the order.
TEST_F(CompareMsgItemsTest, EachKeyIsAStrictWeakOrder)
{
    FolderGenerator generator(7);
    OpenGenerated(generator, 2000);
    std::mt19937 random(99);
    std::uniform_int_distribution<size_t> pick(0, rows.size() - 1);
    // Only the sign of a comparison has a meaning; reduced to -1, 0 or 1, results can be compared
    // with each other.
    auto sign = [](int x) { return (x > 0) - (x < 0); };
    // Takes the key codes as one run from 1 up to SORT_BYTES; a code above it would not be
    // reached.
    for (int code = 1; code <= SORT_BYTES; ++code) {
        for (int reverse = 0; reverse < 2; ++reverse) {
            SortKeyC key(code, reverse);
            // 0 compares single messages; 1 and 2 compare threads, with CompareThreads' last
            // argument false and then true.
            for (int threaded = 0; threaded < 3; ++threaded) {
                SCOPED_TRACE("key " + std::to_string(code) + " reverse " + std::to_string(reverse) +
                             " threaded " + std::to_string(threaded));
                auto compare = [&](VItemC* x, VItemC* y) {
                    MsgItemC* a = MsgRowHostC::Row(x);
                    MsgItemC* b = MsgRowHostC::Row(y);
                    return threaded ? CompareThreads(key, a, b, threaded == 2)
                                    : CompareMsgs(key, a, b);
                };
                int faults = 0;
                // Stops after three faults, so that one broken key does not flood the output. The
                // random engine runs on, so each combination samples other triples.
                for (int trial = 0; trial < 3000 && faults < 3; ++trial) {
                    VItemC* a = rows[pick(random)];
                    VItemC* b = rows[pick(random)];
                    VItemC* c = rows[pick(random)];
                    int ab = sign(compare(a, b)), bc = sign(compare(b, c)),
                        ac = sign(compare(a, c));
                    // A row equals itself, and swapping the two arguments flips the sign.
                    bool ok = compare(a, a) == 0 && ab == -sign(compare(b, a));
                    // Both < and "neither is less" are transitive.
                    if (ab == bc && ab != 0)
                        ok = ok && ac == ab;
                    if (ab == 0 && bc == 0)
                        ok = ok && ac == 0;
                    // Equal rows must be interchangeable: if a ties with b and b comes before c (0
                    // and -1), a must come before c as well (-1).
                    if (ab == 0 && bc != 0)
                        ok = ok && ac == bc;
                    if (ab != 0 && bc == 0)
                        ok = ok && ac == ab;
                    if (!ok) {
                        ++faults;
                        ADD_FAILURE() << "messages " << MsgRowHostC::Row(a)->Msg()->Number() << ", "
                                      << MsgRowHostC::Row(b)->Msg()->Number() << ", "
                                      << MsgRowHostC::Row(c)->Msg()->Number();
                    }
                }
            }
        }
    }
}

TEST_F(CompareMsgItemsTest, EqualDatesKeepAThreadTogether)
{
    const std::string date = "Date: Mon, 25 Jan 1999 10:00:00 +0000\n";
    auto msg = [&](const std::string& subject, const std::string& extra = "") {
        return "From a@example.org Mon Jan 25 10:00:00 1999\nFrom: a@example.org\nSubject: " +
               subject + "\n" + date + extra + "\nbody\n\n";
    };
    // Two interleaved threads: "plans" is 1, 3, 5 and "other" is 2, 4.
    Open(msg("plans") + msg("other") + msg("Re: plans") + msg("Re: other") + msg("Re: plans"));
    // As all dates tie, message 1 stands for its thread and 2 for the other, oldest and newest
    // alike. Comparing each message's own number would give 1, 2, 3, 4, 5 instead.
    for (const char* keys : {"THREAD NUMBER", "THREAD(D) NUMBER", "THREAD SENDER NUMBER"}) {
        host->sortMgr.Set(keys);
        EXPECT_EQ(SortedNumbers(), (std::vector<int>{1, 3, 5, 2, 4})) << keys;
    }
    // With its first row deleted, a thread is placed by the next one.
    MsgRowHostC::Row(rows[0])->SetDeleted();
    // Reversed, so that the representative shows: "plans" now stands at 3 and "other" at 2, and
    // the higher goes first. Were "plans" still placed by its deleted row 1, "other" would lead.
    host->sortMgr.Set("THREAD NUMBER(D)");
    EXPECT_EQ(SortedNumbers(), (std::vector<int>{1, 3, 5, 2, 4}));
    MsgRowHostC::Row(rows[1])->SetDeleted();
    // With 2 deleted as well, "other" is placed by 4, which beats 3. Inside each thread the order
    // stays ascending, deleted rows included.
    EXPECT_EQ(SortedNumbers(), (std::vector<int>{2, 4, 1, 3, 5}));
}

}  // namespace
