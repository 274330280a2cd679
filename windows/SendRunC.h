// One send from a composition window, from the transport's start to its
// end: the Fcc copies and the status bits of the messages it answers wait
// for the transport's status 0, also when the user stopped waiting and the
// delivery goes on; the window's status line then says how it ended.
#ifndef QRV_WINDOWS_SENDRUNC_H
#define QRV_WINDOWS_SENDRUNC_H

// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "compose/DeliveryEndC.h"
#include "content/MsgListC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <functional>
#include <vector>

class SendHostC;

class SendRunC : public DeliveryEndC {
public:
    // How a run tells its window that it ended: whether the message went,
    // the copies that could not be written, and whether the window had
    // stopped waiting for it by then.
    using EndFn = std::function<void(bool delivered, const StringC& copyTrouble, bool later)>;

    // Stands in the window's list of runs while it lives; the copies are
    // written through the window's host.
    SendRunC(std::vector<SendRunC*>& windowRuns, SendHostC& windowHost, EndFn ended);
    ~SendRunC() override;
    SendRunC(const SendRunC&) = delete;
    SendRunC& operator=(const SendRunC&) = delete;

    // The copies to add once the message went: the header lines, the body
    // as it stood before signing (a file this run removes) and the folders.
    void KeepCopies(const StringListC& headers, const StringC& body, const StringListC& folders);
    // The messages that get the status bit once the message went.
    void MarkWhenSent(const MsgListC& messages, uint32_t bit);
    bool Holds(MsgC* message) const { return messages.Includes(message); }
    // A message read again in its place (null: gone) gets the bit instead.
    void Replace(MsgC* message, MsgC* replacement)
    {
        int at = messages.IndexOf(message);
        if (at >= 0 && replacement)
            messages.Replace(static_cast<unsigned>(at), replacement);
        else if (at >= 0)
            messages.Remove(message);
    }
    // The window goes: nothing more is said there.
    void LeaveWindow();

    // The window still shows the composition this run sends.
    bool inWindow = true;

protected:
    void Delivered() override;
    void NotDelivered() override;

private:
    // The copies; what kept one out is said in trouble.
    void AddCopies(StringC& trouble);
    void RemoveCopyBody();

    std::vector<SendRunC*>* runs;
    SendHostC* host;
    EndFn ended;
    StringListC copyHeaders;
    StringC copyBody;
    StringListC copyFolders;
    MsgListC messages;
    uint32_t statusBit = 0;
};

#endif
