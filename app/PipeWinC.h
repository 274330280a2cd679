// The filter window: passes the chosen messages to a shell command of the
// user's choice.  Each message goes into a temporary file (0600, made
// exclusively), with all, the displayed or no header lines, and the
// command runs on that file without being waited for: one run for all
// messages in one file (serial) or one run per message (parallel).  A
// message handed to a command that started gets the status Filtered.
#ifndef QRV_APP_PIPEWINC_H
#define QRV_APP_PIPEWINC_H

// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/MsgCommandWinC.h"

class PipeWinC : public MsgCommandWinC {
public:
    explicit PipeWinC(Widget parent);
    ~PipeWinC() override;

    // The filter operation of the Pipe button.  The dialog stays shown on
    // failure and is hidden, with a status text on every window, on
    // success.
    void DoPipe();

private:
    bool PipeOne(MsgC* message);
    bool PipeParallel(const std::vector<MsgC*>& messages);
    bool PipeSerial(const std::vector<MsgC*>& messages);
    // Writes the messages into a new file; false with errno set and no
    // file left behind when that fails (created tells whether the file
    // could be made at all).
    bool WriteFile(const std::vector<MsgC*>& messages, BlankAfter blank, StringC& file,
                   bool& created);
    // Starts the command on file (number -1: several messages); false,
    // after a report and with the file removed, when it could not start.
    bool RunFilter(const StringC& file, int number);

    static void DoPipeCB(Widget w, XtPointer self, XtPointer callData);
};

// The command of the field: blanks, tabs and newlines at both ends and any
// leading "|" removed.
StringC FilterCommandText(const char* text);

#endif
