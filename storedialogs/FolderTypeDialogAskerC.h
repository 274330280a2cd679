// The folder-type question on the display: the dialog "folderTypeWin",
// built on first use over the application shell and kept.  The application
// installs one with SetFolderTypeAsker.
#ifndef QRV_STOREDIALOGS_FOLDERTYPEDIALOGASKERC_H
#define QRV_STOREDIALOGS_FOLDERTYPEDIALOGASKERC_H

#include "mailstore/FolderTypeAskerC.h"

#include <memory>

class FolderTypeWinC;

class FolderTypeDialogAskerC : public FolderTypeAskerC {
public:
    FolderTypeDialogAskerC();
    ~FolderTypeDialogAskerC() override;

    // Without a display the default type, as the built-in asker answers.
    int AskFolderType(const char* folder, bool unixShown, bool mhShown, bool mmdfShown,
                      bool imapShown, int defaultType) override;

    // Null until first asked.
    FolderTypeWinC* TypeWin() const { return typeWin.get(); }

private:
    std::unique_ptr<FolderTypeWinC> typeWin;
};

#endif
