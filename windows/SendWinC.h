// The composition window "sendWin": a new message, a reply, a forward, a
// resend of existing messages, a comment report or the text of one message
// part being edited.  The window is a frame over its private part
// (SendWinP), which holds every widget and the composition's state; the
// application keeps the windows it made and reuses the idle ones.
#ifndef QRV_WINDOWS_SENDWINC_H
#define QRV_WINDOWS_SENDWINC_H

#include "compose/CompositionC.h"
#include "foundation/StringC.h"
#include "shell/VekMainWinC.h"
#include "windows/SendIconHostC.h"
#include "windows/SendWinTypes.h"

#include <memory>

class ButtonBarC;
class MimeRichTextC;
class MsgC;
class MsgListC;
class SendWinP;

class SendWinC : public VekMainWinC, public SendIconHostC {
public:
    // kind is fixed for a comment report and a part edit; the others start
    // as a new message.
    SendWinC(const char* name, Widget parent, SendKind kind = SendKind::New);
    ~SendWinC() override;

    // Sets the options from the preferences, derives the Fcc, shows the
    // window and arms the auto-save timer (a part edit is only shown).
    void Show() override;
    // Hides the window for reuse after asking, saving a dead letter and
    // stopping what it started; false when the user cancelled.  A forced
    // close (a hang-up, a lost display) asks nothing, cannot be cancelled
    // and still writes the dead letter.
    bool Close(bool ask, bool forced = false);

    // Whether the application may hand the window out for a new message:
    // not shown, or a plain composition that is empty with no editor or
    // spelling checker running and no shown child window.
    bool IsReusable() const;

    // Contents.  The address setters parse the text as an address list.
    void SetTo(const char* text);
    void SetCc(const char* text);
    void SetBcc(const char* text);
    void SetSubject(const char* text);
    void SetOtherHeaders(const char* text);
    void SetBody(const char* text);
    bool IsEmpty() const;
    bool Changed() const;

    // Drops the message from this window's referenced messages and from
    // its part edit; ForgetEverywhere does that in every window that
    // exists, shown or not (a message's destructor calls it).
    void ForgetMessage(MsgC* message);
    static void ForgetEverywhere(MsgC* message);
    // Whether the window refers to the message or edits it.
    bool HoldsMessage(MsgC* message) const;
    static bool HeldAnywhere(MsgC* message);
    // The message, read again as replacement, keeps its place in the
    // window (a reply still marks it replied); null drops it.
    void ReplaceMessage(MsgC* message, MsgC* replacement);
    static void ReplaceEverywhere(MsgC* message, MsgC* replacement);

    // Set-up from messages: the window becomes a reply, a forward or a
    // resend, is shown and has the keyboard focus in its To field.
    void Reply(MsgC* message, bool toAll, bool includeText);
    void Forward(const MsgListC& messages, bool asAttachment);
    void Resend(const MsgListC& messages);

    // Loads a saved composition; false, with an error dialog, when the
    // name is a directory, missing or unreadable.
    bool LoadFile(const char* fileName);
    // A part edit only: loads the message and remembers who gets the
    // saved result.
    void EditPart(MsgC* message, bool raw, PartEditDoneFn done, void* clientData);
    void SetAutoSaveFile(const char* fileName);

    // Options.
    void SetAddSignature(bool on);
    bool AddSignature() const;
    void SetWrap(bool on);
    bool Wrap() const;
    void SetCheckAddresses(bool on);
    bool CheckAddresses() const;
    void SetMessageType(int code);
    int MessageType() const;
    void SetTextType(int code);
    int TextType() const;

    // Preference hooks.
    void UpdateHeaderFields();
    void UpdateHeaderLayout();
    void SetKeyBindings(bool emacsMode, bool deleteMeansBackspace);
    int BodyRows() const;
    int BodyColumns() const;
    int HeaderRows() const;
    void SetBodySize(int rows, int columns);
    void UpdateFcc();

    SendKind Kind() const { return kind; }
    bool IsNew() const { return kind == SendKind::New; }
    bool IsReply() const { return kind == SendKind::Reply; }
    bool IsForward() const { return kind == SendKind::Forward; }
    bool IsResend() const { return kind == SendKind::Resend; }
    bool IsComment() const { return kind == SendKind::Comment; }
    bool IsPartEdit() const { return kind == SendKind::PartEdit; }

    ButtonBarC* ButtonBar() const;
    SendWinP* Private() const { return priv.get(); }

    // What its attachment icons ask of the window.
    MimeRichTextC* BodyText() override;
    const StringC& GraphicPlaceholder() const override;
    void ShowStatus(const char* text) override { Message(text); }
    void IconDeleted(SendIconC* icon) override;

    // The window's state the private part and its commands change.
    bool showCc = false, showBcc = false, showFcc = false, showOther = false;
    int fieldsPerLine = 1;
    bool modified = false;
    SendKind kind;

private:
    static void CloseCB(Widget w, XtPointer window, XtPointer callData);

    std::unique_ptr<SendWinP> priv;
};

#endif
