// The shape the filter and print windows share: a choice of header lines,
// a choice between one command run for all messages and one per message
// (shown only when several messages are affected), a command field and the
// button box.  It also knows which messages a command is for: the main
// window's popup message when one was set outside a selection, else the
// selected rows.
#ifndef QRV_APP_MSGCOMMANDWINC_H
#define QRV_APP_MSGCOMMANDWINC_H

#include "foundation/StringC.h"
#include "shell/VekDialogC.h"

#include <vector>

class MsgC;
enum class MsgHeaders;

class MsgCommandWinC : public VekDialogC {
public:
    // What a command does, for its reports: "filter"/"filtered",
    // "print"/"printed".
    struct CommandVerbs {
        const char* infinitive;
        const char* participle;
    };

    void ShowOrderFrame();
    void HideOrderFrame();
    // A reading window's own dialog acts on the message it was opened for,
    // not on what the main window holds when the button is pressed; null
    // goes back to the main window's choice.
    void ActOn(MsgC* message) { ownMessage = message; }

protected:
    // name: the dialog's widget name; actionName: the default button's.
    MsgCommandWinC(const char* name, Widget parent, const char* actionName, XtCallbackProc action);

    MsgHeaders HeaderChoice() const;
    bool Parallel() const;
    // The command field's text.
    StringC CommandText() const;
    // The messages the command is for: the dialog's own message; else, in
    // selection order, the popup message alone when the main window holds
    // one outside a selection, or the selected rows.
    std::vector<MsgC*> ChosenMessages() const;
    // An error or warning over this dialog when it is shown, else over the
    // application.
    void Report(const char* text, unsigned char type) const;

    // Starts command on file, for message number (-1: several messages in
    // one file, or a part).  Its completion reports a failing exit over
    // this dialog and removes the file when removeFile is set.  False, with
    // the failure shown and the file removed as asked, when it cannot start.
    // A secret command (one holding a password) is never traced or shown.
    // subject, when given, is what a start failure names in place of the
    // messages (a part's label).
    bool StartCommand(const StringC& command, const StringC& file, bool removeFile, int number,
                      CommandVerbs verbs, bool secret = false, const char* subject = nullptr);

    Widget hdrAllTB = nullptr;
    Widget hdrDispTB = nullptr;
    Widget hdrNoneTB = nullptr;
    Widget ordFrame = nullptr;
    Widget ordParallelTB = nullptr;
    Widget ordSerialTB = nullptr;
    Widget cmdTF = nullptr;

private:
    MsgC* ownMessage = nullptr;

    void BuildHeaderFrame(Widget appRC);
    void BuildOrderFrame(Widget appRC);
    void BuildCommandForm(Widget appRC);
    void BuildButtons(const char* actionName, XtCallbackProc action);
    static void CommandDone(void* callData, void* clientData);
};

// Removes a temporary file a command was given.
void RemoveCommandFile(const StringC& file);

class MsgItemC;
// The message's row in the message list, or null.
MsgItemC* RowOf(MsgC* message);

#endif
