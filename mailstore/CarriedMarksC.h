// The marks the user gave the messages of a single-file folder (read,
// deleted, flagged, replied to...), kept while the folder reads its file
// again after another program changed it, and given back to the messages
// found again: a message is found again by its Message-ID and the sample of
// its header block's first bytes, or by its Message-ID alone where exactly
// one message before the change and one after it have that id.  A mark the
// file itself gives (a Status header read) stays.
#ifndef QRV_MAILSTORE_CARRIEDMARKSC_H
#define QRV_MAILSTORE_CARRIEDMARKSC_H

#include "foundation/StringC.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MsgC;
class MsgListC;

class CarriedMarksC {
public:
    // The marks of the listed messages of the storage code storage.
    void Take(MsgListC& messages, int storage);
    // Gives the marks to the listed messages of that storage (read again),
    // each change stored as a status change is; returns how many messages
    // were found again.
    unsigned GiveBack(MsgListC& messages);
    // How many messages the marks were taken from.
    unsigned Count() const { return static_cast<unsigned>(marked.size()); }
    // What the user is told of a folder read again after another
    // program's change, found being what GiveBack returned.
    StringC Told(unsigned found) const;

private:
    struct MarkedC {
        std::string id;
        uint64_t sample;
        uint32_t status;
        bool given;
    };
    static void Give(const MarkedC& marks, MsgC* message);
    static constexpr size_t none = static_cast<size_t>(-1);
    size_t OnlyLeft(const std::vector<size_t>& withId) const;

    std::vector<MarkedC> marked;
    int storage = -1;
};

#endif
