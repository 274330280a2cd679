// What a send does once its message went: the Fcc copies, the status bits
// of the messages it answers and the word on the window's status line
// belong to the sender, and come only after the transport ended with
// status 0, whether the sender still waits for it or the user stopped
// waiting and left it running.
//
// Every delivery of a send holds the end while it runs, and so does the
// sender while it starts them (Hold, then Release with how its own part
// went); when the last holder lets go, the end hears once how it all went.
#ifndef QRV_COMPOSE_DELIVERYENDC_H
#define QRV_COMPOSE_DELIVERYENDC_H

class DeliveryEndC {
public:
    virtual ~DeliveryEndC() = default;

    void Hold() { ++holders; }
    // ok: this holder's part went.
    void Release(bool ok)
    {
        if (!ok)
            failed = true;
        if (--holders > 0)
            return;
        ended = true;
        if (failed)
            NotDelivered();
        else
            Delivered();
    }
    // A delivery the user stopped waiting for goes on without the sender.
    void GoesOn() { goingOn = true; }

    // Still running after the sender stopped waiting.
    bool GoingOn() const { return goingOn && !ended; }
    // Ended after the sender had stopped waiting.
    bool EndedLater() const { return goingOn && ended; }

protected:
    // Every delivery ended with status 0.
    virtual void Delivered() = 0;
    // One failed (its report is shown already).
    virtual void NotDelivered() = 0;

private:
    int holders = 0;
    bool failed = false;
    bool ended = false;
    bool goingOn = false;
};

#endif
