/*
 * Checks recipient addresses by running the transport command in its verify mode as a child
 * process, and turns the result into a go or stop for the send. VerifyAddresses starts the child,
 * lets the host wait on the done flag, then judges status and output. The verifier and the
 * completion callback share one heap record per child; the callback deletes it, so the verifier
 * merely clears the link when it stops waiting.
 */
#include "compose/AddressVerifierC.h"

#include "compose/RecipientsC.h"
#include "compose/SendSettingsC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ShellQuote.h"
#include "foundation/Trace.h"
#include "proc/ForkIt.h"

#include <csignal>

// One verification child until its completion; the verifier lets go of it
// when cancelled or deleted first.
struct AddressVerifierC::ChildC {
    AddressVerifierC* verifier = nullptr;
    int pid = 0;
};

AddressVerifierC::~AddressVerifierC()
{
    if (child)
        child->verifier = nullptr;
}

// "mailer -bv 'address' 'address' ..." with every address one word.
static bool VerifyCommand(const StringListC& recipients, StringC& command)
{
    command = TheSendSettings().sendmailCmd;
    command += " -bv ";
    for (unsigned i = 0; i < recipients.count; ++i) {
        const StringC& address = *recipients[i];
        // Quoting keeps the address one word, but the command could still read that word as an
        // option, so such an address ends the check first.
        if (IsOptionLikeAddress(address)) {
            ReportOptionLikeAddress(address);
            return false;
        }
        if (!ShellQuote(address, command)) {
            StringC text("This cannot be handed to the mail transport command: \"");
            text += address;
            text += "\".\nMessage NOT sent.";
            ReportMessage(text.data, ERROR_MESSAGE);
            return false;
        }
        command += ' ';
    }
    return true;
}

bool AddressVerifierC::Start(const StringListC& recipients)
{
    StringC command;
    if (!VerifyCommand(recipients, command))
        return false;
    Trace(1, "%s", command.data);
    // The last run's result is cleared before the fork, so a stale done flag cannot end the new
    // wait at once.
    done = false;
    status = 0;
    output = "";
    auto* started = new ChildC;
    started->verifier = this;
    CallbackEntryC completion(VerifyDone, started);
    int result = ForkIt(command.data, &completion);
    // A negative result is a negated errno. No child will complete, so the record is deleted here.
    if (result < 0) {
        delete started;
        StringC text("Could not fork process to check addresses:\n");
        text += SystemErrorText(-result);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    started->pid = result;
    pid = result;
    child = started;
    return true;
}

void AddressVerifierC::Cancel()
{
    // The minus sign makes kill address the whole process group; with pid 0 that would be the
    // caller's own group, hence the test.
    if (pid > 0)
        kill(-pid, SIGKILL);
    if (child)
        child->verifier = nullptr;
    child = nullptr;
    pid = 0;
}

void AddressVerifierC::VerifyDone(void* callData, void* clientData)
{
    auto* finished = static_cast<ChildC*>(clientData);
    AddressVerifierC* verifier = finished->verifier;
    // A different pid means a later Start has replaced this child, so its result is dropped; the
    // record is deleted either way.
    if (verifier && verifier->pid == finished->pid) {
        verifier->status = *static_cast<int*>(callData);
        verifier->output = ForkItOutputFile(finished->pid);
        verifier->done = true;
        verifier->child = nullptr;
        verifier->pid = 0;
    }
    delete finished;
}

bool AddressVerifierC::Finished(void* verifier)
{
    return static_cast<AddressVerifierC*>(verifier)->done;
}

bool AddressVerifierC::VerifyAddresses(const StringListC& recipients, bool alwaysReport,
                                       SendHostC& host)
{
    if (recipients.count == 0)
        return true;
    host.SetBusy(true);
    if (!Start(recipients)) {
        host.SetBusy(false);
        return false;
    }
    bool finished = host.WaitWorking("Verifying addresses.\nThis may take several minutes.",
                                     Finished, this);
    host.SetBusy(false);
    if (!finished) {
        // The send goes on unverified.
        Cancel();
        return true;
    }
    if (!output.length)
        return true;
    if (status != 0 || alwaysReport)
        ReportMessage(output.data, INFORMATION_MESSAGE);
    return status == 0;
}
