// The thirteen built-in status pictures of message rows, 24 by 16 pixels
// in XPM form with a transparent background, composed at the first call
// and kept.  The first matching rule chooses one: viewed, deleted, saved,
// partial, new, unread, else read; each but the partial picture has a
// variant for MIME messages.
#ifndef QRV_APP_MSGITEMPICTURES_H
#define QRV_APP_MSGITEMPICTURES_H

#include "foundation/XpmDataT.h"

#include <cstdint>

class MsgC;

enum class MsgPicture {
    Viewed,
    ViewedMime,
    Deleted,
    DeletedMime,
    Saved,
    SavedMime,
    Partial,
    New,
    NewMime,
    Unread,
    UnreadMime,
    Read,
    ReadMime,
    Count
};

// The picture of a status word.
MsgPicture MsgStatusPictureKind(uint32_t status);
XpmDataT MsgPictureData(MsgPicture picture);
// The picture of the message's status.
XpmDataT MsgStatusPicture(const MsgC& message);

#endif
