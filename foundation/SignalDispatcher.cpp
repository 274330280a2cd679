/*
 * Splits signal handling in two: the handler only records into atomics and a child table, and
 * ordinary code later turns those records into callback calls. Registration prepares the pipe and
 * the dictionary entry, then lets UpdateHandler install or withdraw the handler. Code outside the
 * handler blocks SIGCHLD before it works on the child table, since the handler fills the same
 * slots. WaitForChild takes its one child from that table or straight from the kernel and leaves
 * other children's records for the next dispatch.
 */
#include "foundation/SignalDispatcher.h"

#include "foundation/ProcessSwitches.h"
#include "foundation/SignalDictC.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Everything the handler touches is here: lock-free atomics, a fixed table
// and a pipe.  The dictionary and the callback lists are touched only
// outside the handler.
static std::atomic<unsigned> pendingSignals[NSIG];

enum ChildSlotStateT { SLOT_FREE = 0, SLOT_READY = 1 };

// The state is the handoff: the other fields count only while it reads SLOT_READY.
struct ChildSlotT {
    std::atomic<int> state;
    pid_t pid;
    int status;
    unsigned long sequence;
};

// Children that end together are held here until they are dispatched or
// claimed.  When the table is full the handler stops reaping; the rest stay
// zombies until the next dispatch makes room and reaps them.
static const int childTableSize = 128;
static ChildSlotT childTable[childTableSize];
static std::atomic<bool> childTableFull(false);
static unsigned long reapSequence = 0;

static int wakeupPipe[2] = {-1, -1};

static SignalDictC* signalDict = nullptr;
// Calls of WaitForChild in progress; SIGCHLD stays handled while any runs.
static int childWaits = 0;

static void Wake()
{
    if (wakeupPipe[1] >= 0) {
        char byte = 0;
        ssize_t written = write(wakeupPipe[1], &byte, 1);
        (void)written;  // a full pipe already wakes the loop
    }
}

// Reaps every ended child into a free slot.  Runs in the handler, or
// outside it with SIGCHLD blocked, so two reapers never run at once.
static bool ReapIntoTable()
{
    bool reaped = false;
    // One SIGCHLD can stand for several ended children, so this reaps until waitpid finds none.
    // The free slot is sought first because a reaped status cannot be handed back to the kernel.
    for (;;) {
        int slot = 0;
        while (slot < childTableSize && childTable[slot].state.load() != SLOT_FREE)
            slot++;
        if (slot == childTableSize) {
            childTableFull.store(true);
            break;
        }
        int status = 0;
        pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0)
            break;
        childTable[slot].pid = pid;
        childTable[slot].status = status;
        childTable[slot].sequence = ++reapSequence;
        // Stored last, so a slot seen as ready already has its pid, status and sequence.
        childTable[slot].state.store(SLOT_READY);
        reaped = true;
    }
    return reaped;
}

void HandleSignal(int signal)
{
    // waitpid and write may change errno, which the interrupted code might be about to read.
    int savedErrno = errno;
    if (signal == SIGCHLD)
        ReapIntoTable();
    else if (signal > 0 && signal < NSIG)
        pendingSignals[signal].fetch_add(1);
    Wake();
    errno = savedErrno;
}

int SignalWakeupFd()
{
    return wakeupPipe[0];
}

// Keeps an existing pipe; after a failure both ends are -1, so Wake writes nothing and the next
// call tries again.
static void MakeWakeupPipe()
{
    if (wakeupPipe[0] >= 0)
        return;
    if (pipe2(wakeupPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("signal dispatcher: pipe");
        wakeupPipe[0] = wakeupPipe[1] = -1;
    }
}

// Restores the saved mask instead of unblocking, so a caller that already had SIGCHLD blocked
// keeps it blocked.
class SigchldBlock {
public:
    SigchldBlock()
    {
        sigset_t block;
        sigemptyset(&block);
        sigaddset(&block, SIGCHLD);
        sigprocmask(SIG_BLOCK, &block, &previous);
    }
    ~SigchldBlock() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    const sigset_t& Previous() const { return previous; }

private:
    sigset_t previous;
};

static SignalValueC* ValueFor(int signal)
{
    if (!signalDict)
        signalDict = new SignalDictC;
    SignalValueC* value = signalDict->ValueOf(signal);
    if (!value) {
        SignalDictCEntry* entry = signalDict->Add(signal, SignalValueC());
        value = entry ? &entry->value : nullptr;
    }
    return value;
}

// Installs the handler while the number has callbacks (or, for SIGCHLD,
// while a WaitForChild runs) and puts the previous disposition back after.
static void UpdateHandler(int signal, SignalValueC& value)
{
    bool wanted = value.callbacks.Size() > 0 || (signal == SIGCHLD && childWaits > 0);
    // A second callback stops here; installing again would save HandleSignal itself as the
    // previous disposition.
    if (wanted == value.installed)
        return;
    if (wanted) {
        struct sigaction action = {};
        action.sa_handler = HandleSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | (signal == SIGCHLD ? SA_NOCLDSTOP : 0);
        sigaction(signal, &action, &value.previous);
        value.installed = true;
        if (signal == SIGCHLD) {
            // Children that ended while nothing was watching are zombies now.
            SigchldBlock block;
            if (ReapIntoTable())
                Wake();
        }
    } else {
        sigaction(signal, &value.previous, nullptr);
        value.installed = false;
    }
}

void AddSignalCallback(int signal, CallbackFn function, void* clientData)
{
    if (Debug2())
        std::printf("registering function %p with data %p for signal %d\n",
                    reinterpret_cast<void*>(function), clientData, signal);
    if (signal <= 0 || signal >= NSIG)
        return;
    MakeWakeupPipe();
    SignalValueC* value = ValueFor(signal);
    if (!value)
        return;
    AddCallback(value->callbacks, function, clientData);
    UpdateHandler(signal, *value);
}

void RemoveSignalCallback(int signal, CallbackFn function, void* clientData)
{
    if (Debug2())
        std::printf("deregistering function %p with data %p for signal %d\n",
                    reinterpret_cast<void*>(function), clientData, signal);
    if (!signalDict)
        return;
    SignalValueC* value = signalDict->ValueOf(signal);
    if (!value)
        return;
    RemoveCallback(value->callbacks, function, clientData);
    UpdateHandler(signal, *value);
}

static void Deliver(SignalRecordT& record)
{
    if (Debug1())
        std::printf("HandleSignal got signal %d\n", record.signal);
    if (Debug2() && record.signal == SIGCHLD)
        std::printf("   pid is %d\n", record.pid);
    SignalValueC* value = signalDict ? signalDict->ValueOf(record.signal) : nullptr;
    if (value && value->callbacks.Size() > 0) {
        if (Debug2())
            std::printf("   Calling callbacks\n");
        CallCallbacks(value->callbacks, &record);
    }
}

int DispatchPendingSignals()
{
    // Drained before the records are collected: a signal arriving afterwards writes a fresh byte
    // and wakes the loop again. Draining last could swallow the byte of a record not yet seen.
    if (wakeupPipe[0] >= 0) {
        char drain[64];
        while (read(wakeupPipe[0], drain, sizeof drain) > 0) {}
    }

    struct EndedChildT {
        pid_t pid;
        int status;
        unsigned long sequence;
    } ended[childTableSize];
    int endedCount = 0;
    {
        // Each slot yields at most one record, so the array cannot overflow, and the block ends
        // before any callback runs.
        SigchldBlock block;
        for (ChildSlotT& slot : childTable) {
            if (slot.state.load() != SLOT_READY)
                continue;
            ended[endedCount++] = {slot.pid, slot.status, slot.sequence};
            slot.state.store(SLOT_FREE);
        }
        // A full table may have left zombies behind. Those reaped now miss this round's copy, so
        // Wake asks for another dispatch.
        if (childTableFull.exchange(false) && ReapIntoTable())
            Wake();
    }
    // Slots are reused lowest first, so table order is not reap order: with sequences 7 and 8 in
    // slots 0 and 1, freeing slot 0 lets 9 land there, and the sort gives 8, 9.
    std::sort(ended, ended + endedCount,
              [](const EndedChildT& a, const EndedChildT& b) { return a.sequence < b.sequence; });

    int delivered = 0;
    for (int i = 0; i < endedCount; i++) {
        SignalRecordT record = {SIGCHLD, ended[i].pid, ended[i].status};
        Deliver(record);
        delivered++;
    }
    for (int signal = 1; signal < NSIG; signal++) {
        // The exchange reads and clears the count in one step: three arrivals give one record, and
        // a later one counts for the next dispatch.
        if (signal == SIGCHLD || pendingSignals[signal].exchange(0) == 0)
            continue;
        SignalRecordT record = {signal, 0, 0};
        Deliver(record);
        delivered++;
    }
    return delivered;
}

// Call with SIGCHLD blocked, so that the handler cannot fill slots during the search.
static bool TakeFromTable(pid_t pid, int* status)
{
    for (ChildSlotT& slot : childTable) {
        if (slot.state.load() == SLOT_READY && slot.pid == pid) {
            *status = slot.status;
            slot.state.store(SLOT_FREE);
            return true;
        }
    }
    return false;
}

bool WaitForChild(pid_t pid, int* status)
{
    if (pid <= 0) {
        errno = ECHILD;
        return false;
    }
    MakeWakeupPipe();
    SignalValueC* value = ValueFor(SIGCHLD);
    if (!value) {
        errno = ENOMEM;
        return false;
    }
    // Raised before UpdateHandler, which then installs the handler even without callbacks.
    childWaits++;
    UpdateHandler(SIGCHLD, *value);

    bool found = false;
    {
        SigchldBlock block;
        sigset_t waitMask = block.Previous();
        // SIGCHLD stays blocked from the checks until sigsuspend swaps in this mask and sleeps in
        // one step; otherwise a child ending in between could leave the sleep without a signal to
        // end it.
        sigdelset(&waitMask, SIGCHLD);
        for (;;) {
            if (TakeFromTable(pid, status)) {
                found = true;
                break;
            }
            // With the table full the handler leaves our child a zombie.
            int direct = 0;
            pid_t result = waitpid(pid, &direct, WNOHANG);
            if (result == pid) {
                *status = direct;
                found = true;
                break;
            }
            if (result < 0 && errno != EINTR)
                break;
            if (result == 0)
                sigsuspend(&waitMask);
        }
    }

    childWaits--;
    UpdateHandler(SIGCHLD, *value);
    // Set after UpdateHandler, whose system calls may change errno.
    if (!found)
        errno = ECHILD;
    return found;
}
