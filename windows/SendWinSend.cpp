// The send path of the composition window: the sequence from the first
// refusal to the last status bit, the commands that send, and what the
// window does after a send.
// Before X's headers, whose None would stand for the Fcc type's.
#include "compose/AddressVerifierC.h"
#include "compose/BodyWriterC.h"
#include "compose/CryptCommand.h"
#include "compose/Delivery.h"
#include "compose/HeaderLines.h"
#include "compose/RecipientsC.h"
#include "compose/SendHeaders.h"
#include "compose/SendSettingsC.h"
#include "compose/SplitSender.h"
#include "mailstore/MsgC.h"
#include "windows/SendRunC.h"
#include "mailstore/StoreAppHostC.h"

#include "windows/SendWinP.h"

#include "foundation/FileUtils.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/TempFile.h"
#include "shell/ModalQuery.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "richtext/RichTextColors.h"
#include "windows/SendBodyC.h"
#include "windows/SendQuestions.h"
#include "windows/SendSettingsSync.h"
#include "windows/SendWinC.h"
#include "windows/SendWinHostC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <cerrno>
#include <iostream>
#include <unistd.h>

namespace {

// A null toggle counts as off, so callers need not check whether an option's widget was created.
bool On(Widget toggle)
{
    return toggle && XmToggleButtonGetState(toggle);
}

bool Blank(const StringC& text)
{
    StringC trimmed(text);
    trimmed.Trim();
    return trimmed.length == 0;
}

void Remove(const StringC& name)
{
    if (name.length)
        unlink(name.data);
}

// Stops at the first line that AddHeaderLine refuses. The lines added before it stay in headers,
// so a false result leaves the list partly merged and no message may go out with it.
bool MergeBodyHeaders(const StringListC& bodyHeaders, StringListC& headers)
{
    for (unsigned i = 0; i < bodyHeaders.count; ++i)
        if (!AddHeaderLine(*bodyHeaders[i], headers, false))
            return false;
    return true;
}

// The header lines, with no empty line after them, in a new "head." file.
bool WriteHeadFile(const StringListC& headers, StringC& name)
{
    int fd = MakeTempFile(name, "head.");
    FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    bool ok = out && AppendLines(headers, name.data, FinalNewline::Omit, out);
    // Closing is part of the success test, because buffered text may reach the disk only in fclose
    // and a full disk shows up there. When fdopen failed there is no stream to own the descriptor,
    // so it is closed directly.
    if (out ? fclose(out) != 0 : (fd >= 0 && close(fd) != 0))
        ok = false;
    if (!ok && fd < 0)
        ReportFileError("Could not create file: ", (TempDirectory() + "/head.").data, "\n", errno);
    if (!ok)
        Remove(name);
    return ok;
}

// A kind outside these three gives 0, which leaves no status bit to set on the referenced
// messages.
uint32_t StatusBitOf(SendKind kind)
{
    switch (kind) {
    case SendKind::Reply:
        return MSG_REPLIED;
    case SendKind::Forward:
        return MSG_FORWARDED;
    case SendKind::Resend:
        return MSG_RESENT;
    default:
        return 0;
    }
}

}  // namespace

// Wraps SendComposition so that its many early returns all pass through the one place that turns
// the busy cursor off. What the last attempt left in sendNotes and notAgain is cleared first,
// since StatusAfterSend reads both after this returns.
bool SendWinP::Send(bool closing)
{
    if (DebugLevel() >= 1)
        std::cout << "Entering Send" << std::endl;
    window->Message(" ");
    sendNotes = "";
    notAgain = false;
    if (editPid != 0) {
        window->PopupMessage("There is an external edit in progress.\n"
                             "Please exit the editor before sending this message.",
                             XmDIALOG_ERROR);
        return false;
    }
    if (spellPid != 0) {
        window->PopupMessage("There is an external spell-check in progress.\n"
                             "Please exit the spell checker before sending this message.",
                             XmDIALOG_ERROR);
        return false;
    }
    SyncSendSettings();
    window->BusyCursor(true);
    bool sent = SendComposition(closing);
    window->BusyCursor(false);
    return sent;
}

// Each question appears only when its preference is on and the part is empty; any answer but OK
// ends the send. A subject of only spaces counts as empty, since Blank trims a copy of it.
bool SendWinP::AskEmptyParts(const CompositionC& c)
{
    const ConfirmPrefC& confirm = ConfirmPrefs();
    SendBodyC document(*body);
    if (confirm.confirmSendNoBody && document.IsEmpty() &&
        AskSendQuestion(SendQuestion::NullBody, window->Shell()) != QUERY_OK)
        return false;
    if (confirm.confirmSendNoSubject && Blank(c.subject) &&
        AskSendQuestion(SendQuestion::NullSubject, window->Shell()) != QUERY_OK)
        return false;
    return true;
}

bool SendWinP::SendComposition(bool closing)
{
    lastRun.reset();
    // A set that went in part is continued only if no text changed since. If it stopped with edits
    // at 12, sending again at 12 delivers the rest; one more keystroke makes it 13, so the old set
    // is dropped and the whole message is built anew.
    if (unsentSet) {
        if (edits == unsentEdits)
            return SendRestOfSet();
        DropUnsentSet();
    }
    // Asked before anything is built, so a refusal leaves nothing to undo. notAgain lets
    // StatusAfterSend say that the earlier send goes on instead of reporting a failed one.
    if (EarlierSendGoesOn() && AskSendQuestion(SendQuestion::Again, window->Shell()) != QUERY_OK) {
        notAgain = true;
        return false;
    }
    CompositionC c = Composition();
    if (!window->IsResend() && !AskEmptyParts(c))
        return false;
    RecipientsC recipients;
    if (!recipients.ParseAddresses(c, *host))
        return false;
    if (recipients.recipients.count == 0) {
        SetRichTextInvalidColors(Field(HeaderRow::To), true, true);
        window->PopupMessage("Please enter a recipient", XmDIALOG_ERROR);
        return false;
    }
    if (On(optCheckAddrTB) && !Verifier().VerifyAddresses(recipients.recipients, false, *host))
        return false;
    // The body's header lines stay in a list of their own until the body is final, because
    // encryption may still change them. SendMessage and SendResend merge them into headers.
    StringListC headers, bodyHeaders;
    if (!BuildHeaders(c, recipients, *host, headers, bodyHeaders))
        return false;
    auto run = std::make_shared<SendRunC>(
        runs, *host, [this](bool delivered, const StringC& copyTrouble, bool later) {
            RunEnded(delivered, copyTrouble, later);
        });
    run->MarkWhenSent(referencedMessages, StatusBitOf(window->kind));
    // Held across the whole send and let go by Release with the overall result. Every path after
    // this needs that Release, be it below, in SendRestOfSet or in DropUnsentSet.
    run->Hold();
    bool sent = window->IsResend() ? SendResend(recipients, headers, bodyHeaders, closing, run)
                                   : SendMessage(c, recipients, headers, bodyHeaders, run);
    // Returns false although some of the set went, so the callers neither empty nor close the
    // window. StatusAfterSend tells this case from a plain failure by looking at unsentSet.
    if (unsentSet) {
        // The run waits for the rest of the set.
        unsentRun = run;
        unsentEdits = edits;
        return false;
    }
    run->Release(sent);
    if (!sent)
        return false;
    lastRun = run;
    StoreAppHost().RestartMailTimer(true);
    window->modified = false;
    return true;
}

// Works from the stored set and does not read the fields again. On failure unsentSet and unsentRun
// both stay, so the next send can try once more; on success the run becomes lastRun, which
// StatusAfterSend asks whether it is still going on.
bool SendWinP::SendRestOfSet()
{
    bool sent = SendRestOfSplit(*unsentSet, *host);
    StoreAppHost().RestartMailTimer(true);
    if (!sent)
        return false;
    unsentSet.reset();
    lastRun = std::move(unsentRun);
    lastRun->Release(true);
    window->modified = false;
    return true;
}

// Gives up the rest of a set: its waiting run is released as not sent, and both members end up
// empty, so the next send starts afresh.
void SendWinP::DropUnsentSet()
{
    unsentSet.reset();
    if (unsentRun)
        unsentRun->Release(false);
    unsentRun.reset();
}

// Counts only runs that still belong to the window's present contents. ForgetRuns takes the others
// out of the question without stopping them.
bool SendWinP::EarlierSendGoesOn() const
{
    for (const SendRunC* run : runs)
        if (run->inWindow && run->GoingOn())
            return true;
    return false;
}

void SendWinP::ForgetRuns()
{
    for (SendRunC* run : runs)
        run->inWindow = false;
}

bool SendWinP::SendResend(const RecipientsC& recipients, StringListC& headers,
                          const StringListC& bodyHeaders, bool closing,
                          const std::shared_ptr<SendRunC>& run)
{
    StringC headFile;
    if (!MergeBodyHeaders(bodyHeaders, headers) || !WriteHeadFile(headers, headFile))
        return false;
    const char* mailer = TheSendSettings().sendmailCmd.data;
    unsigned count = resendFiles.Size();
    for (unsigned i = 0; i < count; ++i) {
        // Each delivery copies the header file before it starts, so the
        // last one may take it away.
        bool last = i + 1 == count;
        // Files go one at a time, and the first failure ends the loop. With three files and a
        // failure at i = 1, the first has already gone and the third is never tried.
        if (!DeliverHeadAndBody(headFile.data, resendFiles[i]->data, recipients.recipients, mailer,
                                DeliveryMode::Wait, last, closing, host.get(), run)) {
            Remove(headFile);
            return false;
        }
    }
    // With no files the loop never ran, so no delivery took the header file away.
    if (count == 0)
        Remove(headFile);
    if (closing)
        resendFiles = StringListC();
    return true;
}

bool SendWinP::SendMessage(const CompositionC& c, const RecipientsC& recipients,
                           StringListC& headers, StringListC& bodyHeaders,
                           const std::shared_ptr<SendRunC>& run)
{
    StringC bodyFile;
    int fd = MakeTempFile(bodyFile, "body.");
    if (fd < 0) {
        ReportFileError("Could not create file: ", (TempDirectory() + "/body.").data, "\n", errno);
        return false;
    }
    // Only the name is needed here: the file now exists under it, and WriteBody is given the name,
    // not the descriptor.
    close(fd);
    SendBodyC document(*body);
    BodyWriterC writer(c, document, *host, recipients.recipients);
    MessageForm form;
    // Copied before the signing or encryption step, so the Fcc folders get the readable body. It
    // stays empty when no Fcc folder is named, and the later tests on its length rely on that.
    StringC fccBody;
    if (!writer.WriteBody(bodyFile.data, headers, bodyHeaders, form, false) ||
        (recipients.fccFolders.count && !KeepBodyForFcc(bodyFile.data, fccBody))) {
        Remove(bodyFile);
        return false;
    }
    sendNotes = writer.signatureTrouble;
    // Saved before Encrypt can change bodyHeaders, so that a plain Fcc copy gets header lines that
    // describe its own plain body.
    StringListC plainBodyHeaders = bodyHeaders;
    bool crypt = On(optDigSignTB) || On(optEncryptTB);
    if (crypt && !Encrypt(bodyFile, bodyHeaders, form, recipients)) {
        Remove(bodyFile);
        Remove(fccBody);
        return false;
    }
    // The result is kept rather than acted on at once: it decides below both whether SendFile runs
    // at all and whether the mail timer restarts.
    bool merged = MergeBodyHeaders(bodyHeaders, headers);
    // The copies carry the header lines the transport got, From and
    // Message-ID included; they are written once the message went.
    if (fccBody.length)
        run->KeepCopies(crypt ? PlainCopyHeaders(headers, plainBodyHeaders) : headers, fccBody,
                        recipients.fccFolders);
    // A set that went in part keeps its body for the rest.
    if (!merged ||
        !SendFile(bodyFile.data, headers, form, recipients.recipients, *host, run, &unsentSet)) {
        if (!unsentSet)
            Remove(bodyFile);
        // The mail check's interval starts again after any send that ran
        // the transport, failed or not.
        if (merged)
            StoreAppHost().RestartMailTimer(true);
        return false;
    }
    return true;
}

// The signing or encryption command's output becomes the body file.
bool SendWinP::Encrypt(StringC& bodyFile, StringListC& bodyHeaders, MessageForm form,
                       const RecipientsC& recipients)
{
    // Until the command succeeds bodyFile still names the plain file, so the caller can remove it
    // after a failure. On success the plain file is deleted before its name is overwritten.
    StringC output;
    if (!RunCryptCommand(bodyFile.data, output, bodyHeaders, form, On(optDigSignTB),
                         On(optEncryptTB), recipients.recipients, *host))
        return false;
    Remove(bodyFile);
    bodyFile = output;
    return true;
}

// With later false the trouble only joins sendNotes, for StatusAfterSend to show: "A" followed by
// "B" becomes "A; B". With later true no caller is waiting to show a status, so the old notes are
// dropped and the message line is written here.
void SendWinP::RunEnded(bool delivered, const StringC& copyTrouble, bool later)
{
    if (later)
        sendNotes = "";
    if (copyTrouble.length) {
        sendNotes += sendNotes.length ? "; " : "";
        sendNotes += copyTrouble;
    }
    if (later)
        window->Message(delivered ? SentText() : "Message NOT sent.");
}

// The message went out; a copy that could not be kept is said with it.
const char* SendWinP::SentText()
{
    if (sendNotes.length == 0)
        return "Message sent.";
    sentText = "Message sent; " + sendNotes;
    return sentText.data;
}

// Meant to be called right after Send, whose result and leftover state it reads. The returned text
// may point into sentText, so it holds only until that member is next set.
const char* SendWinP::StatusAfterSend(bool sent)
{
    static const char* const goingOn =
        "The message is still being sent; this line will say how it ends.";
    if (sent)
        return lastRun && lastRun->GoingOn() ? goingOn : SentText();
    if (unsentSet) {
        sentText = PartlySentText(*unsentSet);
        return sentText.data;
    }
    return notAgain ? goingOn : "Message NOT sent.";
}

AddressVerifierC& SendWinP::Verifier()
{
    if (!verifier)
        verifier = std::make_unique<AddressVerifierC>();
    return *verifier;
}

// What "fileSendPB" leaves after a send: an empty composition that keeps
// its kind and referenced messages.
void SendWinP::EmptyAfterSend()
{
    // The emptied window starts a new message, so runs still going on for the old one must not
    // raise the question about sending again.
    ForgetRuns();
    body->Clear();
    if (!window->IsComment())
        Field(HeaderRow::To)->Clear();
    if (!window->IsResend())
        Field(HeaderRow::Subject)->Clear();
    Field(HeaderRow::Cc)->Clear();
    Field(HeaderRow::Bcc)->Clear();
    UpdateFcc();
    Field(HeaderRow::Other)->SetString(MailPrefs().additionalHeaders);
    // Comes last because clearing and filling the fields counts as text changes, and TextChanged
    // sets modified.
    window->modified = false;
}

void SendWinP::CheckAddresses()
{
    SyncSendSettings();
    RecipientsC recipients;
    if (!recipients.ParseAddresses(Composition(), *host) || recipients.recipients.count == 0)
        return;
    Verifier().VerifyAddresses(recipients.recipients, true, *host);
}

void SendWinP::SendCB(Widget, XtPointer data, XtPointer)
{
    auto* p = static_cast<SendWinP*>(data);
    bool sent = p->Send(false);
    p->window->Message(p->StatusAfterSend(sent));
    if (sent)
        p->EmptyAfterSend();
}

// The contents stay and ForgetRuns is not called, so sending again while this run goes on asks
// first.
void SendWinP::SendKeepCB(Widget, XtPointer data, XtPointer)
{
    auto* p = static_cast<SendWinP*>(data);
    p->window->Message(p->StatusAfterSend(p->Send(false)));
}

void SendWinP::SendCloseCB(Widget, XtPointer data, XtPointer)
{
    auto* p = static_cast<SendWinP*>(data);
    bool sent = p->Send(true);
    p->window->Message(p->StatusAfterSend(sent));
    // Closing is the last step, and p is not used after it.
    if (sent)
        p->window->Close(false);
}

void SendWinP::CheckCB(Widget, XtPointer data, XtPointer)
{
    static_cast<SendWinP*>(data)->CheckAddresses();
}
