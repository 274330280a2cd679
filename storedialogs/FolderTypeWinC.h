// The folder-type question "folderTypeWin": which format a new folder gets.
// A question dialog naming the folder, with a radio box of the formats in
// use; built on first use over the application shell, shown each time with
// the default type chosen.
#ifndef QRV_STOREDIALOGS_FOLDERTYPEWINC_H
#define QRV_STOREDIALOGS_FOLDERTYPEWINC_H

#include <X11/Intrinsic.h>

class FolderTypeWinC {
public:
    // Null without a display.
    static FolderTypeWinC* Create();
    ~FolderTypeWinC();
    FolderTypeWinC(const FolderTypeWinC&) = delete;
    FolderTypeWinC& operator=(const FolderTypeWinC&) = delete;

    // Shows the message (the resource messageString with "$NAME" standing
    // for the folder) and the toggles of the formats in use, the default
    // type's set, and waits for the answer: for OK the first set toggle
    // shown, in the order Unix, MH, MMDF, IMAP (the default type when none
    // is set), 0 for Cancel or a close.
    int Ask(const char* folder, bool unixShown, bool mhShown, bool mmdfShown, bool imapShown,
            int defaultType);

    Widget dialog;
    Widget imapTB;
    Widget unixTB;
    Widget mhTB;
    Widget mmdfTB;

private:
    FolderTypeWinC();
    void ShowMessage(const char* folder);
    void ChooseDefault(int defaultType);

    int answer = 0;
};

#endif
