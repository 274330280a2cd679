// The application object's private part: the mail-check timer, the dialog
// symbol pixmaps and the list of auto-saved compositions found at start-up.
#ifndef QRV_APP_MAILAPPPRIVC_H
#define QRV_APP_MAILAPPPRIVC_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <X11/Intrinsic.h>

#include <ctime>

class MailAppC;
class PixmapC;
class ReadWinC;

class MailAppPrivC {
public:
    explicit MailAppPrivC(MailAppC* app);
    // Deletes the four symbol pixmaps.
    ~MailAppPrivC();
    MailAppPrivC(const MailAppPrivC&) = delete;
    MailAppPrivC& operator=(const MailAppPrivC&) = delete;

    // The Xt timeout of the mail check (client data: the private part).
    // A call while a check runs further up the stack returns at once; the
    // running check arms the next timeout.
    static void CheckMailProc(XtPointer clientData, XtIntervalId* id);
    // The check itself, with the re-entry guard and the re-arming.
    void CheckMail();
    // Removes the pending timeout, if any.
    void RemoveMailTimer();
    // Arms the next check checkInterval seconds from now.
    void ArmMailTimer();

    // Makes the application icon and the four dialog symbols.
    void LoadDialogPixmaps();

    // The first-start questions (FirstStartQuestions.cpp), modal, each
    // storing what it asked into the resource database and file: whether
    // mail is read from an IMAP server and which one, and whether it is
    // fetched from a POP server, which one and with which command.
    void QueryImap();
    void QueryPop();
    // Which local folder types are used and, of two or more, the default.
    void QueryFolderTypes();

    // The compositions auto-saved when the program last ended
    // (ResumeComps.cpp): QueryEditComps asks, without waiting, whether to
    // resume them (one composition window each, auto-saving on into the
    // same file), discard them (the files are removed) or keep them for
    // the next start; the three answers act when chosen.
    void QueryEditComps();
    void ResumeComps();
    void DiscardComps();
    void KeepComps();

    // A reading window for a new message: a shown one that is not pinned,
    // else a hidden one, else a new one (MailAppWindows.cpp).
    ReadWinC* GetReadWin();

    MailAppC* app;
    PixmapC* infoPixmap = nullptr;
    PixmapC* warningPixmap = nullptr;
    PixmapC* questionPixmap = nullptr;
    PixmapC* errorPixmap = nullptr;
    XtIntervalId mailTimer = 0;
    time_t lastMailCheck = 0;
    StringListC autoSaveFiles;
    // The question about them while it is shown.
    Widget editCompWin = nullptr;

private:
    // The name's path in the auto-save directory.
    StringC AutoSavePath(const StringC& name) const;
    void HideEditCompWin();
};

#endif
