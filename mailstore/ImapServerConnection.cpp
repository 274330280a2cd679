// The server connection: connecting, logging in, tags, and the lines
// sent and received.
#include "mailstore/ImapServerC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/ClearLoginServers.h"
#include "mailstore/ImapAskerC.h"
#include "mailstore/ImapReplies.h"
#include "mailstore/ImapServerSupport.h"
#include "mailstore/ImapText.h"
#include "mailstore/ImapWatcherC.h"
#include "mailstore/LoginCache.h"
#include "mailstore/TrustedCertificates.h"

#include <cstdio>
#include <vector>

using ImapServerSupport::StartsWithCaseless;

namespace {

unsigned tagCounter = 0;

void ReportPrivacyRequired(const StringC& host, const StringC& reason)
{
    StringC text = "The IMAP server on host " + host +
                   "\nrefuses a login that is not encrypted:\n\n" + reason +
                   "\n\nThe password has crossed the network unencrypted;\n"
                   "change it if others could listen on the way.";
    ReportMessage(text.data, ERROR_MESSAGE);
}

}  // namespace

void ImapServerC::Disconnect()
{
    CloseSocket();
    pipelineTag.Clear();
}

void ImapServerC::ConnectionLost(LinkLoss why)
{
    pipelineTag.Clear();
    EndReplies();
    for (ImapWatcherC* folder : std::vector<ImapWatcherC*>(watchers))
        folder->LinkLost();
    ShowAlerts();
    connected = false;
    if (!connecting && AskRetry(LossQuestion(why)))
        connected = Reconnect();
}

StringC ImapServerC::LossQuestion(LinkLoss why) const
{
    if (why == LinkLoss::Stalled)
        return "Timeout trying to select the IMAP server\n\n\nRetry?";
    StringC bye;
    if (byeText.length)
        bye = ":\n\n" + ImapShownText(byeText);
    if (why == LinkLoss::Broken)
        return "Lost connection to the IMAP server" + (bye.length ? bye : StringC("\n")) +
               "\n\nTry to re-connect ?";
    return "The IMAP server " + host + " closed the connection" +
           (bye.length ? bye : StringC(".")) + "\n\nRetry?";
}

bool ImapServerC::Connect()
{
    if (ConnectOnce())
        return true;
    return TrustRefusedCertificate() && ConnectOnce();
}

bool ImapServerC::TrustRefusedCertificate()
{
    const ServerCertificateC* offered = RefusedCertificate();
    if (!offered)
        return false;
    if (ImapAsker().AskTrustCertificate(host, *offered) &&
        TrustCertificate(host, offered->fingerprint))
        return true;
    ReportTlsFailure(offered->reason);
    return false;
}

bool ImapServerC::ConnectOnce()
{
    Disconnect();
    connected = false;
    selectedMailbox.Clear();
    byeText.Clear();
    if (!OpenSocket() || (implicitTls && !StartTls()))
        return false;
    StartDeadline();
    // A lost connection while connecting fails the connect; it does not
    // start another one.
    bool wasConnecting = connecting;
    connecting = true;
    bool usable = false;
    StringC greeting;
    if (GetLine(greeting) && (!greeting.StartsWith(CharSpanC("ld.so:")) || GetLine(greeting))) {
        if (greeting.StartsWith(CharSpanC("* OK "))) {
            TakeAlert(greeting);
            usable = SecureLogin() && LoginLoop();
        } else if (greeting.StartsWith(CharSpanC("* PREAUTH"))) {
            usable = true;
        } else if (greeting.StartsWith(CharSpanC("* BYE"))) {
            StringC reason = greeting.Span(5, greeting.length);
            reason.Trim();
            StringC text = "The IMAP server on host " + host +
                           "\nwould not accept a connection:\n\n" + ImapShownText(reason);
            ReportMessage(text.data, ERROR_MESSAGE);
        } else {
            UnexpectedReply(greeting);
        }
    }
    connecting = wasConnecting;
    if (!usable)
        Disconnect();
    connected = usable;
    ShowAlerts();
    return usable;
}

bool ImapServerC::SecureLogin()
{
    if (!Capability())
        return false;
    if (!Encrypted() && HasCapability("STARTTLS")) {
        StringListC replies;
        if (!RunCommand("STARTTLS", replies))
            return false;
        StringC status = *replies[replies.Size() - 1];
        if (!StartsWithCaseless(status, "OK")) {
            ReportTlsFailure("It answered STARTTLS with: " + ImapShownText(status));
            return false;
        }
        // RFC 3501, 6.2.1: what the server said before TLS is not to be
        // trusted; it may have been changed on the way.  Its alerts are
        // shown apart, as such.
        alerts.Show(host);
        if (!StartTls() || !Capability())
            return false;
    }
    if (!HasCapability("LOGINDISABLED"))
        return Encrypted() || ClearLoginAllowed();
    StringC text = "The IMAP server on host " + host;
    text += Encrypted() ? "\nrefuses a login with a password (LOGINDISABLED).\n\n"
                        : "\nrefuses a login on a connection that is not encrypted\n"
                          "(LOGINDISABLED), and it offers no STARTTLS.\n\n";
    text += "No login was sent.";
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

bool ImapServerC::ClearLoginAllowed()
{
    bool unasked = !ImapAsker().AsksClearLoginOnLoopback() && PeerIsLoopback();
    if (unasked || ClearLoginAccepted(host))
        return true;
    if (!ImapAsker().AskClearLogin(host))
        return false;
    // Refused by the file, the answer still holds for this run.
    AcceptClearLogin(host);
    return true;
}

bool ImapServerC::LoginLoop()
{
    for (;;) {
        StringC typedUser, typedPassword;
        if (!GetLogin(host, typedUser, typedPassword))
            return false;
        user = typedUser;
        ClearSecret(password);
        password = typedPassword;
        ClearSecret(typedPassword);

        StringListC replies;
        if (!Login(user, password, replies))
            return false;
        bool accepted = false;
        bool untagged = false;
        for (unsigned i = 0; i < replies.Size(); i++) {
            const StringC& line = *replies[i];
            const char* question = nullptr;
            unsigned skip = 0;
            if (line.StartsWith(CharSpanC("NO"))) {
                question = "\ndenied access for the following reason:\n\n";
                skip = 2;
            } else if (line.StartsWith(CharSpanC("BAD"))) {
                question = "\ncould not complete the login for the following reason:\n";
                skip = 3;
            } else if (line.StartsWith(CharSpanC("OK"))) {
                accepted = true;
                continue;
            } else if (StartsWithCaseless(line, "* CAPABILITY ")) {
                // A server that was asked before the login tells what
                // changed with it.
                continue;
            } else {
                untagged = true;
                UnexpectedReply(line);
                continue;
            }
            ForgetLogin(host);
            ClearSecret(password);
            StringC reason = ImapShownText(line.Span(skip, line.length));
            reason.Trim();
            // RFC 5530: the server wants encryption; the same password
            // would cross the network unencrypted again.
            if (!Encrypted() && reason.Find(CharSpanC("[PRIVACYREQUIRED]"), 0, false)) {
                ReportPrivacyRequired(host, reason);
                return false;
            }
            if (!AskRetry("The IMAP server on host " + host + question + reason + "\n\nRetry?"))
                return false;
        }
        // Servers announce their capabilities in untagged lines around a
        // successful login; only a login that was not accepted is forgotten.
        if (accepted)
            return true;
        if (untagged)
            ForgetLogin(host);
    }
}

bool ImapServerC::Reconnect()
{
    if (!Connect())
        return false;
    ImapAsker().RescanShownFolder();
    return true;
}

StringC ImapServerC::NewTag()
{
    StringC tag = "QRV";
    tag += tagCounter++;
    tag += ' ';
    return tag;
}

bool ImapServerC::AskRetry(const StringC& text)
{
    return ImapAsker().AskRetry(text);
}

void ImapServerC::UnexpectedReply(const StringC& line)
{
    fprintf(stderr, "Unexpected reply from IMAP server %s:\n\"", host.data ? host.data : "");
    fwrite(line.data, 1, line.length, stderr);
    fputs("\"\n", stderr);
}

bool ImapServerC::PutLine(const StringC& text, bool addLineEnd, unsigned traceLength)
{
    unsigned length = text.length;
    if (addLineEnd && length > 0 && text.data[length - 1] == '\n')
        length--;
    if (Tracing(1)) {
        unsigned shown = traceLength < length ? traceLength : length;
        // A login written by hand shows neither of its arguments.
        const char* login = text.Find(CharSpanC(" LOGIN "), 0, false);
        if (traceLength == ~0u && login)
            shown = static_cast<unsigned>(login - text.data) + 6;
        Trace(1, "\033[1m>> [%s]\033[0m", TraceText(text.Span(0, shown)).data);
    }
    StringC line(text.Span(0, length));
    if (addLineEnd)
        line += "\r\n";
    bool written = WriteBytes(line.data, line.length);
    if (traceLength < length)
        ClearSecret(line);
    return written;
}

bool ImapServerC::TakeAlert(const StringC& reply)
{
    return alerts.Take(reply, Encrypted());
}

void ImapServerC::ShowAlerts()
{
    if (!connecting)
        alerts.Show(host);
}

bool ImapServerC::GetReply(StringC& reply)
{
    // An alert is for the user, whichever command it came with (RFC 3501,
    // 7.1): it is kept for the end of the reply and goes no further.
    do {
        if (!GetLine(reply))
            return false;
    } while (!reply.StartsWith(CharSpanC("QRV")) && TakeAlert(reply));
    // Tagged status lines and continuation requests carry no literals.
    if (reply.StartsWith(CharSpanC("QRV"))) {
        // The alert of a tagged line (a LOGIN's, say) is shown as well; the
        // line still ends the reply.
        TakeAlert(reply);
        EndReplies();
        ShowAlerts();
        return true;
    }
    if (reply.StartsWith('+'))
        return true;
    // RFC 3501, 7.1.5: the server is about to close the link, and says why.
    if (StartsWithCaseless(reply, "* BYE")) {
        byeText = reply.Span(5, reply.length);
        byeText.Trim();
    }
    for (long n; (n = TrailingLiteralLength(reply)) >= 0;) {
        if (reply.length + static_cast<unsigned long>(n) > maxReplyBytes) {
            RefuseOversized("a reply");
            return false;
        }
        // The literal's bytes go straight after its announcement.
        reply += "\r\n";
        StringC rest(static_cast<const char*>(nullptr));
        if (!AppendLiteral(static_cast<unsigned long>(n), reply) || !GetLine(rest))
            return false;
        reply += rest;
    }
    NoteMailboxReply(reply);
    return true;
}
