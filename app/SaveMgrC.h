// Saves messages to folders and plain files for the Save commands and the
// automatic filing of new mail: the default save folder of a message from
// the save settings and rules, saving one message or a list of rows (and
// deleting what was saved when asked), and the question for a file that
// exists already.  The application owns the one instance.
#ifndef QRV_APP_SAVEMGRC_H
#define QRV_APP_SAVEMGRC_H

#include "foundation/StringC.h"
#include "foundation/VItemListC.h"

#include <X11/Intrinsic.h>

#include <memory>

class FileChooserWinC;
class FolderC;
class MsgC;

class SaveMgrC {
public:
    SaveMgrC();
    ~SaveMgrC();
    SaveMgrC(const SaveMgrC&) = delete;
    SaveMgrC& operator=(const SaveMgrC&) = delete;

    // Works out the default folder name for the message (null: no message,
    // the save file); callers read defFolderName afterwards.  A sender's
    // address goes in as one file name of its own: it cannot name another
    // directory or be expanded.
    void SetDefaultFolder(MsgC* message);

    // Adds the message (each row's message) to the open folder; on success
    // marks it saved, puts the folder first among the recent folders and,
    // with remove, deletes it through the main window.  The outcome goes
    // to the status lines; the single form is true when it saved.
    bool SaveMsg(MsgC* message, FolderC* folder, bool remove);
    void SaveMsgs(VItemListC& rows, FolderC* folder, bool remove);
    // The same into the folder of that name, made when missing; an error
    // dialog when it can be neither opened nor made.  The single form is
    // true when the message was saved.
    bool SaveMsgToFolder(MsgC* message, const StringC& name, bool remove);
    void SaveMsgsToFolder(VItemListC& rows, const StringC& name, bool remove);
    // Appends the message(s) to a plain file, with all or the displayed
    // header lines or none.
    void SaveMsgToFile(MsgC* message, const StringC& file, bool remove, bool withHeaders,
                       bool allHeaders);
    void SaveMsgsToFile(VItemListC& rows, const StringC& file, bool remove, bool withHeaders,
                        bool allHeaders);

    // The folder and file choosers: save the message (the rows) where the
    // user says; with offerMove the user may also have them deleted.
    void ShowSaveFolderWin(MsgC* message, Widget parent, bool offerMove);
    void ShowSaveFolderWin(VItemListC& rows, Widget parent, bool offerMove);
    void ShowSaveFileWin(MsgC* message, Widget parent, bool offerMove);
    void ShowSaveFileWin(VItemListC& rows, Widget parent, bool offerMove);

    // The choosers' OK callbacks (the chosen names, StringListC*) and their
    // listing filter, which hides lock files, what the user cannot write
    // and the current folder.
    static void SaveFolderOk(void* names, void* self);
    static void SaveFileOk(void* names, void* self);
    static void FilterFolderList(void* names, void* chooser);

    // Null until first shown.
    FileChooserWinC* FolderWin() const { return folderWin.get(); }
    FileChooserWinC* FileWin() const { return fileWin.get(); }

    // Asks what to do with an existing file: 1 append, 2 replace, 3 cancel.
    int QueryFileExists(const StringC& file);

    StringC defFolderName;

private:
    // The rows' messages added to the target in order; the saved rows go
    // to saved.  add is the folder's or the file's append.
    template <typename AddFn>
    void SaveRows(VItemListC& rows, VItemListC& saved, AddFn add);
    void ReportRows(const VItemListC& saved, const StringC& target, bool removed);

    // The choosers (SaveChoosers.cpp).
    struct MoveChoiceC {
        Widget opFrame = nullptr;
        Widget moveTB = nullptr;
        Widget copyTB = nullptr;
    };
    void MakeFolderWin(Widget parent);
    void MakeFileWin(Widget parent);
    static void AddMoveChoice(FileChooserWinC* chooser, MoveChoiceC& choice);
    static void OfferMove(MoveChoiceC& choice, bool offerMove);
    static bool MoveChosen(const MoveChoiceC& choice);
    void Remember(MsgC* message);
public:
    // The message the open chooser is for goes: replacement (the message
    // read again) takes its place, or the chooser is for none.
    bool HoldsMessage(MsgC* message) const { return message && saveMsg == message; }
    void ReplaceMessage(MsgC* message, MsgC* replacement);
    // A row about to be destroyed leaves the rows the chooser is for.
    void ForgetRow(VItemC* row) { saveRows.Remove(row); }

private:
    void Remember(VItemListC& rows);
    void SaveChosenFile(const StringC& file);

    std::unique_ptr<FileChooserWinC> folderWin;
    MoveChoiceC folderChoice;
    std::unique_ptr<FileChooserWinC> fileWin;
    MoveChoiceC fileChoice;
    Widget saveHdrAllTB = nullptr;
    Widget saveHdrDispTB = nullptr;
    Widget saveHdrNoneTB = nullptr;
    // What a chooser saves: the message, or (message null) the rows.
    MsgC* saveMsg = nullptr;
    VItemListC saveRows;

    Widget fileQueryWin = nullptr;
    int fileQueryAnswer = 0;
};

#endif
