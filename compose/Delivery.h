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

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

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
// One word per recipient (the pieces of a split message).
bool DeliverFileToList(const char* file, const StringListC& recipients, const char* mailer,
                       DeliveryMode mode, bool removeFile);
// The header file and the body file as one message (a send, a resend).
// With a watcher a waiting delivery is watched (RunDelivery).
bool DeliverHeadAndBody(const char* headFile, const char* bodyFile, const StringListC& recipients,
                        const char* mailer, DeliveryMode mode, bool removeHead, bool removeBody,
                        SendHostC* watcher = nullptr);

// Runs the command line (which ends in the input redirection of the
// message file).  The mailer names the command in error texts.  file1
// and file2 (null: none) are removed as their flags say.
//
// A waiting delivery with a watcher runs as a child while the watcher's
// working box ("Sending message...") keeps the event loop going, and fails
// on any exit but 0, the report ending in "Message NOT sent.".  When the
// user stops waiting, the delivery goes on in the background and counts as
// done: should it fail later, file1 (the whole message) is appended to the
// dead-letter file of the send settings before the files go, and the
// report says so.
bool RunDelivery(const StringC& command, const char* mailer, DeliveryMode mode, const char* file1,
                 const char* file2, bool removeFile1, bool removeFile2,
                 SendHostC* watcher = nullptr);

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
};

// The end of a background delivery: status is the child's raw wait status,
// or a negated system error number when it could not be started.  A
// failure is shown with the command, the reason and what the command
// wrote; the record's files are removed and the record freed.
void SendComplete(int status, DeliveryC* record);

// Background deliveries started and not yet ended.
int PendingDeliveries();

#endif
