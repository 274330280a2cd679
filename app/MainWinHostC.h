// What the main window asks of the application object, which gives itself
// to the window it makes: the shell and the status lines, the in-box and
// folder names, the mail check, the reading, composition and undelete
// windows, and the exit's kind.
#ifndef QRV_APP_MAINWINHOSTC_H
#define QRV_APP_MAINWINHOSTC_H

#include "foundation/PtrListC.h"
#include "foundation/StringC.h"

#include <X11/Intrinsic.h>

class FolderC;
class MsgC;
class ReadWinC;
class SaveMgrC;
class SendWinC;
class UndelWinC;

// How the user asked to leave: Quit never saves, Exit (and the window
// manager's close, a leader's cancel) saves changed folders.
enum class ExitKind { Exit, Quit };
// What the exit does with changed folders.
enum class ExitSaving { Nothing, Unasked, AfterQuery };

class MainWinHostC {
public:
    virtual ~MainWinHostC() = default;

    virtual Widget AppShell() const = 0;
    virtual bool DisplayOpen() const = 0;
    // The selection target of dragged messages.
    virtual Atom MessageAtom() const = 0;
    // The program's name, as the confirmations show it.
    virtual const StringC& AppName() const = 0;
    virtual const StringC& Home() const = 0;
    virtual void PopupMessage(const char* text, unsigned char type) = 0;
    // The text on every status line; empty clears.
    virtual void Broadcast(const char* text) = 0;

    // Null without an in-box.
    virtual FolderC* InBox() const = 0;
    virtual SaveMgrC* SaveMgr() const = 0;
    virtual void ExpandFolderName(StringC& name, const char* directory = nullptr) = 0;
    virtual void AbbreviateFolderName(StringC& name) = 0;

    virtual void CheckMailNow() = 0;
    // The next check a whole interval later (force) or at once when
    // overdue.
    virtual void RestartMailTimer(bool force) = 0;
    virtual bool Asleep() const = 0;
    virtual void SetAsleep(bool on) = 0;

    // Shows the message in that window, or without one in the window that
    // shows it already, else in a free one.  Nothing for null.
    virtual void DisplayMessage(MsgC* message, ReadWinC* window = nullptr) = 0;
    virtual PtrListC& ReadWindows() = 0;
    virtual PtrListC& SendWindows() = 0;
    // An idle composition window, emptied; the caller shows it.
    virtual SendWinC* GetSendWin() = 0;
    virtual bool SendWinAvailable() const = 0;
    // Null until GetUndelWin made it.
    virtual UndelWinC* UndelWin() const = 0;
    virtual UndelWinC* GetUndelWin() = 0;

    virtual bool Exiting() const = 0;
    virtual void SetExitKind(ExitKind kind) = 0;
    // What the exit under way does with changed folders, by its kind and
    // the signal that started it.
    virtual ExitSaving CurrentExitSaving() const = 0;
};

#endif
