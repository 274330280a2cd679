// The application object's private part: the mail-check timer, the dialog
// symbol pixmaps and the list of auto-saved compositions found at start-up.
#ifndef QRV_APP_MAILAPPPRIVC_H
#define QRV_APP_MAILAPPPRIVC_H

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

    // Null until the reading window exists.
    ReadWinC* GetReadWin();

    MailAppC* app;
    PixmapC* infoPixmap = nullptr;
    PixmapC* warningPixmap = nullptr;
    PixmapC* questionPixmap = nullptr;
    PixmapC* errorPixmap = nullptr;
    XtIntervalId mailTimer = 0;
    time_t lastMailCheck = 0;
    StringListC autoSaveFiles;
};

#endif
