// Address verification before sending: the transport command with its
// verify option ("-bv") over the recipients, in a child process while the
// working box waits, and the command's report shown.  The composition
// window keeps one verifier and its state.
//
// A verification the user cancelled is killed and forgotten: its child's
// late completion is recognised by its process id and changes nothing,
// so it can never be taken for the end of a later verification.
#ifndef QRV_COMPOSE_ADDRESSVERIFIERC_H
#define QRV_COMPOSE_ADDRESSVERIFIERC_H

#include "compose/SendHostC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

class AddressVerifierC {
public:
    AddressVerifierC() = default;
    ~AddressVerifierC();
    AddressVerifierC(const AddressVerifierC&) = delete;
    AddressVerifierC& operator=(const AddressVerifierC&) = delete;

    // False stops the send: the command failed and said why (the report
    // is shown), or it could not be started ("Could not fork process to
    // check addresses:").  A failure without output, a cancelled wait and
    // no recipients give true.  With alwaysReport the report of a
    // successful check is shown too.
    bool VerifyAddresses(const StringListC& recipients, bool alwaysReport, SendHostC& host);

    // The runner's completion for a verification child (its client data
    // the child's record): keeps the status and output when the child is
    // the one waited for.
    static void VerifyDone(void* callData, void* clientData);

    bool Done() const { return done; }
    int Status() const { return status; }
    const StringC& Output() const { return output; }
    // The child waited for; 0 when none.
    int Pid() const { return pid; }

    // Starts the check without waiting; false, reported, when it cannot
    // start.  VerifyAddresses starts and waits.
    bool Start(const StringListC& recipients);
    // Kills the child's process group and stops waiting for it.
    void Cancel();

private:
    struct ChildC;
    static bool Finished(void* verifier);

    bool done = false;
    int status = 0;
    StringC output;
    int pid = 0;
    ChildC* child = nullptr;
};

#endif
