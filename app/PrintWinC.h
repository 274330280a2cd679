// The print window and its print jobs: the chosen messages go into
// temporary files (0600, made exclusively) that an external print command,
// not waited for, prints and which are removed when it ends.  One message
// or several, with all, the displayed or no header lines; several go into
// one file for one run (serial, each after a banner) or one file and run
// each (parallel).  The command is the field's when the user edited it to
// something, else the print command of the text's mailcap entry, else the
// general preferences' printCommand.  A message whose command started gets
// the status Printed.
#ifndef QRV_APP_PRINTWINC_H
#define QRV_APP_PRINTWINC_H

// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MsgCommandWinC.h"
#include "app/PrintEscape.h"

#include <cstdio>
#include <memory>
#include <vector>

class LoginWinC;
class MsgPartC;

class PrintWinC : public MsgCommandWinC {
public:
    explicit PrintWinC(Widget parent);
    ~PrintWinC() override;

    // The print operation of the Print button: hidden with a status text
    // on success, hidden without one after a cancellation, kept on failure.
    void DoPrint();
    // Starts one print command on file (number -1: several messages or a
    // part); false, after a report, when it could not start (the file is
    // then removed when removeFile is set, which also makes the command's
    // end remove it).
    bool RunPrint(const StringC& file, PrintOutput output, bool removeFile, int number);
    // Prints one message as text; false after a report.
    bool PrintPlainMsg(MsgC* message);

    // MIME messages: one document for one message or for several, and a
    // part printed on its own (external bodies after their retrieval).
    bool PrintMimeMsg(MsgC* message);
    bool PrintSerialMime(const std::vector<MsgC*>& messages);
    bool PrintPart(MsgPartC* part);
    // Whether the part's data is here; otherwise its retrieval has been
    // started (or refused) and its end prints the part.
    bool FetchExternal(MsgPartC* part);

    // The command RunPrint uses for that output before expansion.
    StringC PrintCommandFor(PrintOutput output) const;

private:
    bool PrintMsg(MsgC* message);
    bool WriteHeaderBlock(FILE* out, MsgC* message, PrintOutput output);
    bool RenderParts(FILE* out, MsgPartC* part, bool siblings, PrintOutput output);
    bool RenderText(FILE* out, MsgPartC* part, PrintOutput output);
    bool PartLine(FILE* out, MsgPartC* part, PrintOutput output);
    bool WriteSerialMime(FILE* out, const std::vector<MsgC*>& messages, PrintOutput output,
                         int& failed);
    bool WritePlainBody(FILE* out, MsgC* message, PrintOutput output);
    bool WritePlainMsg(FILE* out, MsgC* message, BlankAfter blank);
    void PrintSeparateParts();
    // The part questions: yes or no for this part or for every later one;
    // Cancel cancels the whole print.
    bool AskPrintPart(MsgPartC* part, bool external);
    bool AskFetchPart(MsgPartC* part);
    bool AskPartQuery(Widget& dialog, const char* name, const char* prefix, const char* resource,
                      MsgPartC* part);
    bool AskSendToServer(MsgPartC* part);
    bool FetchLogin(MsgPartC* part);
    bool StartFetchFor(MsgPartC* part);
    void FinishedGet(MsgPartC* part, const StringC& file, int status, const char* command, int pid,
                     bool mailServer);

    bool PrintParallel(const std::vector<MsgC*>& messages);
    bool PrintSerialPlain(const std::vector<MsgC*>& messages);
    bool WriteSerialFile(const std::vector<MsgC*>& messages, StringC& file, bool& created);

    static void DoPrintCB(Widget w, XtPointer self, XtPointer callData);
    static void CommandEditedCB(Widget w, XtPointer self, XtPointer callData);

    bool askFlag = false;
    bool answerAll = false;
    std::vector<MsgPartC*> separateParts;  // in document order, not owned
    Widget printQueryWin = nullptr;
    Widget getQueryWin = nullptr;
    int queryAnswer = 0;
    std::unique_ptr<LoginWinC> loginWin;
    bool cancelled = false;
    bool commandEdited = false;
    StringC singleText;
    StringC severalText;
};

#endif
