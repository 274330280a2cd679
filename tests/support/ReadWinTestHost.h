// What the reading-window tests share: the application object with the
// program's own labels, a host that stands for the application and main
// window (it walks a list of messages, saves by appending to files and
// records what it was asked), and a private directory with the fixture
// messages.
#ifndef QRV_TESTS_SUPPORT_READWINTESTHOST_H
#define QRV_TESTS_SUPPORT_READWINTESTHOST_H

#include "foundation/VItemListC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderListC.h"
#include "mailstore/MsgC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/StoreHosts.h"
#include "tests/support/TempDirTest.h"
#include "toolkit/VItemC.h"
#include "windows/ReadHostC.h"
#include "windows/ReadWinC.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class ReadWinTestHost : public ReadHostC {
public:
    ReadWinTestHost() { previous = SetReadHost(this); }
    ~ReadWinTestHost() override { SetReadHost(previous); }

    // Shows in the window given, else in other (a second window), as the
    // application would pick one that is not pinned.
    void DisplayMessage(MsgC* message, ReadWinC* window) override
    {
        shownIn.push_back(window);
        (window ? window : other)->SetMessage(message);
    }
    // Next and Previous walk messages, skipping deleted ones.
    MsgC* StepMsg(MsgC* message, MsgStep step) override
    {
        auto at = std::find(messages.begin(), messages.end(), message);
        if (at == messages.end())
            return nullptr;
        bool forward = step == MsgStep::Next || step == MsgStep::NextUnread ||
                       step == MsgStep::NextSender || step == MsgStep::NextSubject;
        for (long i = at - messages.begin() + (forward ? 1 : -1);
             i >= 0 && i < static_cast<long>(messages.size()); i += forward ? 1 : -1)
            if (!messages[i]->IsDeleted())
                return messages[i];
        return nullptr;
    }
    // Marks it deleted and shows the following, else the preceding message
    // in the window that showed it, or hides that window.
    void DeleteMsg(MsgC* message) override
    {
        message->SetDeleted();
        deleted.push_back(message);
        for (ReadWinC* window : windows) {
            if (window->Msg() != message)
                continue;
            MsgC* next = StepMsg(message, MsgStep::Next);
            if (!next)
                next = StepMsg(message, MsgStep::Prev);
            if (next)
                window->SetMessage(next);
            else
                window->Hide();
        }
    }
    void UndeleteMsg(MsgC* message) override { message->ClearStatus(MSG_DELETED); }

    void SelectedFolders(FolderListC& out) override
    {
        for (FolderC* folder : selectedFolders)
            out.Append(folder);
    }
    bool FoldersSelected() override { return !selectedFolders.empty(); }

    StringC DefaultSaveFolder(MsgC*) override { return StringC(defaultFolder.c_str()); }
    // Saving appends the whole message to the file of that name.
    void SaveMsgToFolder(MsgC* message, const char* name, bool deleteAfter) override
    {
        message->AppendToFile(name, true, true, false, true, true);
        saves.push_back(std::string(name) + (deleteAfter ? " (delete)" : ""));
    }
    void SaveMsg(MsgC* message, FolderC* folder, bool deleteAfter) override
    {
        SaveMsgToFolder(message, folder->name.data, deleteAfter);
    }

    std::vector<MsgC*> messages;
    std::vector<ReadWinC*> windows;
    std::vector<MsgC*> deleted;
    std::vector<ReadWinC*> shownIn;
    std::vector<FolderC*> selectedFolders;
    std::vector<std::string> saves;
    std::string defaultFolder = "+saved";
    ReadWinC* other = nullptr;

private:
    ReadHostC* previous;
};

// The main window's rows as the drop sees them: each row stands for one
// message.
class RowHosts : public StoreHostsC {
public:
    VItemC* CreateMsgItem(MsgC* message) override
    {
        auto* row = new VItemC("row");
        rows[row] = message;
        return row;
    }
    void DeleteMsgItem(VItemC* row) override
    {
        rows.erase(row);
        delete row;
    }
    MsgC* ItemMsg(VItemC* row) override
    {
        auto found = rows.find(row);
        return found == rows.end() ? nullptr : found->second;
    }
    void SelectedMsgItems(VItemListC& out) override
    {
        for (VItemC* row : selected)
            out.Append(row);
    }
    void SelectMsgItems(VItemListC& in) override
    {
        selected.clear();
        for (unsigned i = 0; i < in.Size(); ++i)
            selected.push_back(in[i]);
    }

    std::map<VItemC*, MsgC*> rows;
    std::vector<VItemC*> selected;
};

// The application object with the program's labels, and its bitmaps found
// as installed ones: the windows load their animation frames once per
// process, for whichever case comes first.
inline void StartReadApp(const std::string& dir)
{
    setenv("XBMLANGPATH", QRV_BITMAPS_PATH, 1);
    StartApp({}, AppDefaultLines(), dir);
}

#endif
