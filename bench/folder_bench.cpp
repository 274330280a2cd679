// Time a folder takes to build, thread and drop its message rows as it
// grows from 10,000 to 200,000 messages in 2,000 threads: the time per
// message should stay flat.  Prints microseconds per message (medians of
// three runs); asserts nothing.
#include "foundation/TempFile.h"
#include "mailstore/FileMsgC.h"
#include "mailstore/FolderC.h"
#include "tests/support/StoreHosts.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes one generated mailbox per size, then three times builds a folder over it and creates the
// message rows, timing the two stages apart. RowHost hands out its Rows as item pointers, and
// OneFileFolder takes message offsets recorded while the text was generated instead of scanning
// for them. Load must run before CreateMsgItems, so that there are messages to make rows for.
struct Row {
    MsgC* message;
    Row* next = nullptr;
};

// Message rows with thread links, as the main window keeps them.
class RowHost : public StoreHostsC {
public:
    // Each Row has its own allocation, so its address stays good while the vector grows. No VItemC
    // exists behind the returned pointer: it may only come back to methods here that cast it to
    // Row again.
    VItemC* CreateMsgItem(MsgC* message) override
    {
        rows.push_back(std::make_unique<Row>(Row{message}));
        return reinterpret_cast<VItemC*>(rows.back().get());
    }
    MsgC* ItemMsg(VItemC* item) override { return reinterpret_cast<Row*>(item)->message; }
    VItemC* NextInThread(VItemC* item) override
    {
        return reinterpret_cast<VItemC*>(reinterpret_cast<Row*>(item)->next);
    }
    void LinkInThread(VItemC* before, VItemC* item) override
    {
        reinterpret_cast<Row*>(before)->next = reinterpret_cast<Row*>(item);
    }
    // Only a non-null token: it points at this host, not at an icon, and must not be used as one.
    VItemC* CreateFolderIcon(FolderC*, const StringC&) override
    {
        return reinterpret_cast<VItemC*>(this);
    }
    std::vector<std::unique_ptr<Row>> rows;
};

class OneFileFolder : public FolderC {
public:
    explicit OneFileFolder(const char* file) : FolderC(file, FOLDER_UNIX, false) {}
    void Load(const char* file, const std::vector<long>& starts, long end)
    {
        for (size_t i = 0; i < starts.size(); ++i) {
            // A message ends where the next begins, the last one at end. The first text, thread 0,
            // has 25 bytes, so message 1 gets offset 0 and length 25.
            long next = i + 1 < starts.size() ? starts[i + 1] : end;
            auto* message = new FileMsgC(file, starts[i], next - starts[i], false, this);
            message->SetNumber(static_cast<int>(i + 1));
            msgList->Append(message);
        }
        scanned = true;
    }
    bool AddMsg(MsgC*) override { return false; }
    bool AddFile(HeaderC*, const char*) override { return false; }
    bool NewMail() override { return false; }
    bool Save() override { return false; }
    bool Scan() override { return true; }
};

}  // namespace

int main()
{
    RowHost host;
    std::printf("%10s %14s %14s\n", "messages", "load us/msg", "rows us/msg");
    for (int count : {10000, 50000, 100000, 200000}) {
        std::string text;
        std::vector<long> starts;
        for (int i = 0; i < count; ++i) {
            starts.push_back(static_cast<long>(text.size()));
            // 7919 and 2000 share no factor, so 2,000 messages in a row name 2,000 different
            // threads: 0, 1919, 1838 and so on. The product fits an int up to i = 271,181, beyond
            // the largest count.
            text += "Subject: Re: thread " + std::to_string((i * 7919) % 2000) + "\n\nx\n";
        }
        StringC path;
        FILE* file = OpenTempFile(path, "bench.");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        std::vector<double> load, rows;
        for (int run = 0; run < 3; ++run) {
            auto start = std::chrono::steady_clock::now();
            OneFileFolder folder(path.data);
            folder.Load(path.data, starts, static_cast<long>(text.size()));
            auto loaded = std::chrono::steady_clock::now();
            folder.CreateIcon();
            folder.CreateMsgItems();
            auto done = std::chrono::steady_clock::now();
            load.push_back(std::chrono::duration<double, std::micro>(loaded - start).count() /
                           count);
            rows.push_back(std::chrono::duration<double, std::micro>(done - loaded).count() /
                           count);
            // Done after the clock has stopped; the vector keeps its capacity, so later runs of
            // this size append without regrowing it.
            host.rows.clear();
        }
        std::sort(load.begin(), load.end());
        std::sort(rows.begin(), rows.end());
        std::printf("%10d %14.2f %14.2f\n", count, load[1], rows[1]);
        unlink(path.data);
    }
    return 0;
}
