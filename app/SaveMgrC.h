// Saves messages to folders for the Save commands and automatic filing.
#ifndef QRV_APP_SAVEMGRC_H
#define QRV_APP_SAVEMGRC_H

class FolderC;
class MsgC;

class SaveMgrC {
public:
    SaveMgrC() = default;
    SaveMgrC(const SaveMgrC&) = delete;
    SaveMgrC& operator=(const SaveMgrC&) = delete;

    // Adds the message to the open folder; on success marks it saved, puts
    // the folder first among the recent folders and, with remove, deletes
    // it through the main window.  The outcome goes to the status lines.
    void SaveMsg(MsgC* message, FolderC* folder, bool remove);
};

#endif
