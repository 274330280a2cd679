// A folder for the folder tests: a directory of message files named 1, 2,
// 3 ... (like a small MH folder), each message a file message over its
// file, scanned with the index file's line-by-line matching.  And a host
// with message rows whose thread links the tests can follow.
#ifndef QRV_TESTS_MAILSTORE_TESTFOLDER_H
#define QRV_TESTS_MAILSTORE_TESTFOLDER_H

#include "mailstore/FileMsgC.h"
#include "mailstore/FolderC.h"
#include "tests/support/StoreHosts.h"

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

class TestFolder : public FolderC {
public:
    explicit TestFolder(const std::string& dir) : FolderC(dir.c_str(), FOLDER_MH, false), dir(dir)
    {
    }
    bool Scan() override
    {
        BusyC busy(*this);
        ++scans;
        DeleteAllMsgs();
        bool opened = BeginIndexMatch();
        for (int n : Numbers())
            AddFound(n, true);
        EndIndexMatch(opened);
        scanned = true;
        SetChanged(false);
        if (duringScan)
            duringScan();
        return true;
    }

    // Reads the files numbered above the last message.
    bool NewMail() override
    {
        if (IsBusy())
            return false;
        BusyC busy(*this);
        ++newMailChecks;
        int last = MsgCount() ? MsgAt(MsgCount() - 1)->Number() : 0;
        unsigned before = MsgCount();
        for (int n : Numbers()) {
            if (n > last)
                AddFound(n, false);
        }
        UpdateIndex();
        return MsgCount() > before;
    }

    // Writes the message as the next numbered file; a scanned folder that
    // is not busy reads it in at once.
    bool AddMsg(MsgC* message) override
    {
        std::vector<int> numbers = Numbers();
        int next = numbers.empty() ? 1 : numbers.back() + 1;
        FILE* out = std::fopen(FileOf(next).c_str(), "w");
        if (!out)
            return false;
        bool ok = message->Write(out, true, true, false, false, false);
        ok = std::fclose(out) == 0 && ok;
        if (ok && scanned)
            NewMail();
        return ok;
    }

    time_t ModTime() override { return modTime; }
    bool AddFile(HeaderC*, const char*) override { return false; }
    bool Save() override { return false; }

    // The file holds the header block, the empty line and exactly the body.
    bool IndexCountsFit(MsgC* message, long bytes, long) override
    {
        struct stat status;
        return stat(FileOf(message->Number()).c_str(), &status) == 0 &&
               status.st_size == message->BodyOffset() + bytes;
    }

    std::string FileOf(int n) const { return dir + "/" + std::to_string(n); }

    std::function<void()> duringScan;
    int scans = 0;
    int newMailChecks = 0;
    time_t modTime = 0;

private:
    std::vector<int> Numbers() const
    {
        std::vector<int> numbers;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* entry = readdir(d)) {
                int n = std::atoi(entry->d_name);
                if (n > 0 && std::to_string(n) == entry->d_name)
                    numbers.push_back(n);
            }
            closedir(d);
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    void AddFound(int n, bool fullScan)
    {
        auto* message = new FileMsgC(FileOf(n).c_str(), 0, -1, false, this);
        message->SetNumber(n);
        msgList->Append(message);
        if (fullScan)
            MatchIndexEntry(message);
        if (active)
            ShowAddedMsg(message);
        if (message->IsPartial())
            AddPartial(message);
    }

    std::string dir;
};

// A row of the message list: its message and its thread links.
struct TestRow {
    MsgC* message;
    TestRow* previous = nullptr;
    TestRow* next = nullptr;
};

inline TestRow* RowOf(VItemC* item)
{
    return reinterpret_cast<TestRow*>(item);
}

// A main window with message rows; records the calls the tests look at.
class RowHost : public StoreHostsC {
public:
    // These tests check folders written back exactly as they were kept and
    // message lists left where they were: new mail keeps its status and
    // the list does not scroll to it.
    bool MarkNewAsUnread() override { return false; }
    bool ScrollToNew() override { return false; }

    VItemC* CreateMsgItem(MsgC* message) override
    {
        rows.push_back(std::make_unique<TestRow>(TestRow{message}));
        return reinterpret_cast<VItemC*>(rows.back().get());
    }
    void DeleteMsgItem(VItemC* item) override
    {
        TestRow* row = RowOf(item);
        if (row->previous)
            row->previous->next = row->next;
        if (row->next)
            row->next->previous = row->previous;
        row->message = nullptr;
    }
    MsgC* ItemMsg(VItemC* item) override { return item ? RowOf(item)->message : nullptr; }
    VItemC* NextInThread(VItemC* item) override
    {
        return reinterpret_cast<VItemC*>(RowOf(item)->next);
    }
    void LinkInThread(VItemC* before, VItemC* item) override
    {
        RowOf(before)->next = RowOf(item);
        RowOf(item)->previous = RowOf(before);
    }
    VItemC* CreateFolderIcon(FolderC*, const StringC&) override
    {
        return reinterpret_cast<VItemC*>(&iconToken);
    }
    void NewMail(FolderC*) override { ++newMailCalls; }
    void DeleteMsgs(VItemListC& list) override { deletedRows += list.Size(); }
    StringC MailSpoolPath() override { return spool.c_str(); }
    StringC IndexDirectory() override { return indexDir.c_str(); }
    StringC HomeDirectory() override { return home.c_str(); }

    std::vector<std::unique_ptr<TestRow>> rows;
    std::string spool = "/nonexistent/spool";
    std::string indexDir;
    std::string home;
    int newMailCalls = 0;
    unsigned deletedRows = 0;

private:
    int iconToken = 0;
};

#endif
