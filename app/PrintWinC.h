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

// What a print file holds, which picks its mailcap entry.
enum class PrintOutput { Plain = 0, Richtext = 1, Enriched = 2 };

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

    // The process ids of the running fetches of external parts, shared by
    // every print dialog; those still running are ended when a dialog goes
    // at the program's exit.
    static std::vector<int>& FetchPids();

    // The command RunPrint uses for that output before expansion.
    StringC PrintCommandFor(PrintOutput output) const;

private:
    bool PrintMsg(MsgC* message);
    bool PrintParallel(const std::vector<MsgC*>& messages);
    bool PrintSerialPlain(const std::vector<MsgC*>& messages);
    bool WriteSerialFile(const std::vector<MsgC*>& messages, StringC& file, bool& created);

    static void DoPrintCB(Widget w, XtPointer self, XtPointer callData);
    static void CommandEditedCB(Widget w, XtPointer self, XtPointer callData);

    bool askFlag = false;
    bool cancelled = false;
    bool commandEdited = false;
    StringC singleText;
    StringC severalText;
};

#endif
