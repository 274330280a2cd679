// Delivery through the transport command (the sendmailCmd setting): the
// command line is built from one message file and the recipients, each a
// word of its own quoted for the place it lands in, and run either while
// the caller waits or in a child process whose end is reported later.
//
// The transport command reads one complete message file on its standard
// input ("mailer -oi -oem … < 'message'"), so a file that cannot be read
// is a failed delivery, never an empty message.  An address beginning
// with "-" is refused before anything runs: it would be an option.
#ifndef QRV_COMPOSE_DELIVERY_H
#define QRV_COMPOSE_DELIVERY_H

#include "compose/DeliveryEndC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <memory>

class SendHostC;

enum class DeliveryMode {
    Background,     // a child process; the end is reported by SendComplete
    Wait,           // the caller waits for the command's exit
    WaitAndDeliver  // waits, and the command delivers before it exits ("-odi")
};

// The text for a transport command's exit code (the sysexits codes 64 to
// 77), else "Unknown error: " and the code.
StringC ExitStatusText(int code);

// The builders: true when the delivery ran successfully (waiting) or was
// started (background).  A failure is shown to the user.  Files with their
// removal flag set are removed after a successful delivery; after a failed
// wait they stay for the caller, after a background delivery they go
// whatever its end.
// The whole recipient text as one word (the welcome mail).
bool DeliverFile(const char* file, const char* recipientText, const char* mailer, DeliveryMode mode,
                 bool removeFile);
// One word per recipient (the pieces of a split message).  A failure's
// report ends with failureEnding when one is given.
bool DeliverFileToList(const char* file, const StringListC& recipients, const char* mailer,
                       DeliveryMode mode, bool removeFile, const char* failureEnding = nullptr);
// The header file and the body file as one message (a send, a resend).
// With a watcher a waiting delivery is watched, and holds the end, when
// given, until it ends (RunDelivery).
bool DeliverHeadAndBody(const char* headFile, const char* bodyFile, const StringListC& recipients,
                        const char* mailer, DeliveryMode mode, bool removeHead, bool removeBody,
                        SendHostC* watcher = nullptr,
                        const std::shared_ptr<DeliveryEndC>& end = nullptr);

// Runs the command line (which ends in the input redirection of the
// message file).  The mailer names the command in error texts.  file1
// and file2 (null: none) are removed as their flags say.
//
// A waiting delivery with a watcher runs as a child while the watcher's
// working box ("Sending message...") keeps the event loop going, and fails
// on any exit but 0, the report ending in "Message NOT sent.".  When the
// user stops waiting, the delivery goes on in the background, and true
// means only that: the end, told it goes on, hears how it ended when it
// ends (a delivery without an end counts as done).  Should it fail then,
// file1 (the whole message) is appended to the dead-letter file of the
// send settings before the files go, and the report says so.
// failureEnding, when given, ends the report of a failed unwatched wait.
bool RunDelivery(const StringC& command, const char* mailer, DeliveryMode mode, const char* file1,
                 const char* file2, bool removeFile1, bool removeFile2,
                 SendHostC* watcher = nullptr, const std::shared_ptr<DeliveryEndC>& end = nullptr,
                 const char* failureEnding = nullptr);

// One background delivery until its end.
struct DeliveryC {
    int pid = 0;
    StringC removeFirst;
    StringC removeSecond;
    StringC command;
    // A watched delivery keeps its end for the waiter.
    bool watched = false;
    bool ended = false;
    int status = 0;
    StringC output;
    // Where the message goes when a delivery nobody waits for fails.
    StringC deadLetter;
    // The send this delivery is part of; told of the end.
    std::shared_ptr<DeliveryEndC> end;
    // The program left while it ran: its message is in the dead letter.
    bool left = false;
};

// The end of a background delivery: status is the child's raw wait status,
// or a negated system error number when it could not be started.  A
// failure is shown with the command, the reason and what the command
// wrote; the record's files are removed and the record freed.
void SendComplete(int status, DeliveryC* record);

// Deliveries started and not yet ended.
int PendingDeliveries();
// Of them, those the user stopped waiting for, still running.
int DeliveriesGoingOn();

// The program leaves while deliveries the user stopped waiting for still
// run: each one's message is appended to the dead-letter file of its send
// with a header line saying that it may still be delivered, and its files
// go.  The transport commands are left to finish.  Returns how many were
// kept; a message that could not be written is named in trouble, its file
// kept.
int LeaveRunningDeliveries(StringC& trouble);

// The header line that the messages left this way carry.
extern const char* const leftDeliveryNote;

#endif
