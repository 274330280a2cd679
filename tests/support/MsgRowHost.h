// A test's main window for message rows: the mail store makes, refreshes,
// threads and deletes real MsgItemC rows through it, and folders without
// sort keys of their own sort by its default keys.
#ifndef QRV_TESTS_SUPPORT_MSGROWHOST_H
#define QRV_TESTS_SUPPORT_MSGROWHOST_H

#include "app/MsgItemC.h"
#include "mailstore/SortMgrC.h"
#include "tests/support/StoreHosts.h"

#include <set>
#include <string>

class MsgRowHostC : public StoreHostsC {
public:
    explicit MsgRowHostC(std::string directory) : directory(std::move(directory)) {}

    VItemC* CreateMsgItem(MsgC* message) override { return new MsgItemC(message); }
    void UpdateMsgItem(VItemC* item) override { Row(item)->UpdateStatus(); }
    void DeleteMsgItem(VItemC* item) override
    {
        if (!deletedByTest.count(item))
            delete Row(item);
    }
    void LoadMsgItemFields(VItemC* item) override { Row(item)->LoadFields(); }
    MsgC* ItemMsg(VItemC* item) override { return item ? Row(item)->Msg() : nullptr; }
    VItemC* NextInThread(VItemC* item) override { return Row(item)->NextInThread(); }
    void LinkInThread(VItemC* previous, VItemC* item) override
    {
        Row(item)->LinkAfter(Row(previous));
    }
    SortMgrC* DefaultSortMgr() override { return &sortMgr; }
    bool Exiting() override { return exiting; }

    // Status kept as the files have it, and no scrolling.
    bool MarkNewAsUnread() override { return false; }
    bool ScrollToNew() override { return false; }
    StringC IndexDirectory() override { return directory.c_str(); }
    StringC HomeDirectory() override { return directory.c_str(); }
    StringC MailSpoolPath() override { return (directory + "/no-spool").c_str(); }

    static MsgItemC* Row(VItemC* item) { return static_cast<MsgItemC*>(item); }

    SortMgrC sortMgr{"NUMBER"};
    bool exiting = false;
    // Rows a test deleted itself, which their messages must not delete.
    std::set<VItemC*> deletedByTest;

private:
    std::string directory;
};

#endif
