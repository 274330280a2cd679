// The folder type codes, as the folder preferences store them.
#ifndef QRV_MAILSTORE_FOLDERTYPE_H
#define QRV_MAILSTORE_FOLDERTYPE_H

// Folder type codes.
enum FolderTypeT {
    FOLDER_UNKNOWN = 0,
    FOLDER_MH = 1,
    FOLDER_UNIX = 2,
    FOLDER_MMDF = 3,
    FOLDER_IMAP = 4
};

#endif
