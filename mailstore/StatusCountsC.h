// A folder's numbers of messages by what their status words say, kept as
// the words change: the title, the icon and the new-mail check then ask
// them without a pass over a large folder.  The folder adds each message's
// word once it holds the message, takes it out again when the message
// goes, and hears of every change of a held message's word in between
// (MsgC keeps its word in one place, which tells the folder).
#ifndef QRV_MAILSTORE_STATUSCOUNTSC_H
#define QRV_MAILSTORE_STATUSCOUNTSC_H

#include <cstdint>

class StatusCountsC {
public:
    // New: New and not Deleted.  Unread: neither Deleted, Read nor New.
    // NotRead: neither Read nor Deleted (unread mail, new mail included).
    enum Kind { NEW, UNREAD, SAVED, DELETED, NOT_READ, KINDS };
    using TestFn = bool (*)(uint32_t status);

    // Whether a status word counts as that kind.
    static TestFn Test(Kind kind);

    void Add(uint32_t status) { Move(status, 1); }
    void Remove(uint32_t status) { Move(status, -1); }
    void Change(uint32_t was, uint32_t now)
    {
        Move(was, -1);
        Move(now, 1);
    }
    int Of(Kind kind) const { return counts[kind]; }
    bool operator==(const StatusCountsC& other) const;
    bool operator!=(const StatusCountsC& other) const { return !(*this == other); }

private:
    void Move(uint32_t status, int by);

    int counts[KINDS] = {};
};

#endif
