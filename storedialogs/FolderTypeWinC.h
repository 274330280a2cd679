// The folder-type question "folderTypeWin": which format a new folder gets.
// A question dialog with a radio box of the formats in use; built on first
// use over the application shell, shown again with the user's last choice.
#ifndef QRV_MAILSTORE_DIALOGS_FOLDERTYPEWINC_H
#define QRV_MAILSTORE_DIALOGS_FOLDERTYPEWINC_H

#include <X11/Intrinsic.h>

class FolderTypeWinC {
public:
    // Null without a display.  The toggle of defaultType starts set.
    static FolderTypeWinC* Create(int defaultType);
    ~FolderTypeWinC();
    FolderTypeWinC(const FolderTypeWinC&) = delete;
    FolderTypeWinC& operator=(const FolderTypeWinC&) = delete;

    // Shows the toggles of the formats in use and waits for the answer: for
    // OK the first set toggle shown, in the order Unix, MH, MMDF, IMAP (the
    // default type when none is set), 0 for Cancel or a close.
    int Ask(bool unixShown, bool mhShown, bool mmdfShown, bool imapShown, int defaultType);

    Widget dialog;
    Widget imapTB;
    Widget unixTB;
    Widget mhTB;
    Widget mmdfTB;

private:
    explicit FolderTypeWinC(int defaultType);

    int answer = 0;
};

#endif
