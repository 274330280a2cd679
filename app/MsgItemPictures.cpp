#include "app/MsgItemPictures.h"

#include "mailstore/MsgC.h"
#include "toolkit/ComposedPictureC.h"

#include <vector>

namespace {

// Every picture is an envelope with the mark of its state painted over it,
// and a MIME message's picture carries the MIME mark at its top left.

// clang-format off
const PixelRowC envelopeRows[] = {
    {"kkkkkkkkkkkkkkkkkkkk"},
    {"kkkppppppppppppppkkk"},
    {"kppkkppppppppppkkppk"},
    {"kppppkppppppppkppppk"},
    {"kpppppkkppppkkpppppk"},
    {"kpppppppkppkpppppppk"},
    {"kppppppppkkppppppppk"},
    {"kppppppppppppppppppk", 4},
    {"kkkkkkkkkkkkkkkkkkkk"},
};
// A sheet standing out of the envelope: the message is shown.
const PixelRowC viewedRows[] = {
    {"gggggggggggg"},
    {"gwwwwwwwwwwg"},
    {"gwkkkkkkkkwg"},
    {"gwwwwwwwwwwg"},
    {"gwkkkkkkkkwg"},
    {"gwwwwwwwwwwg"},
    {"gwkkkkkkkkwg"},
    {"gwwwwwwwwwwg"},
};
const PixelRowC deletedRows[] = {
    {"rr         rr"},
    {" rr       rr "},
    {"  rr     rr  "},
    {"   rr   rr   "},
    {"    rr rr    "},
    {"     rrr     ", 2},
    {"    rr rr    "},
    {"   rr   rr   "},
    {"  rr     rr  "},
    {" rr       rr "},
    {"rr         rr"},
};
const PixelRowC savedRows[] = {
    {"   bb   ", 3},
    {"b  bb  b"},
    {" b bb b "},
    {"  bbbb  "},
    {"   bb   "},
};
// The envelope torn off along a jagged edge: a part of a message.
const PixelRowC partialRows[] = {
    {"kk~~~~~~~~"},
    {"k~~~~~~~~~"},
    {" k~~~~~~~~"},
    {"k~~~~~~~~~"},
    {" k~~~~~~~~"},
    {"k~~~~~~~~~"},
    {" k~~~~~~~~"},
    {"k~~~~~~~~~"},
    {" k~~~~~~~~"},
    {"k~~~~~~~~~"},
    {" k~~~~~~~~"},
    {"k~~~~~~~~~"},
};
const PixelRowC newRows[] = {
    {"  y  "},
    {" yyy "},
    {"yyyyy"},
    {" yyy "},
    {" y y "},
};
const PixelRowC unreadRows[] = {
    {"bbbb", 4},
};
const PixelRowC mimeRows[] = {
    {"mmmm"},
    {"m  m", 2},
    {"mkkm", 2},
    {"mkk "},
    {"mmm "},
};
// clang-format on

const PictureLayerC envelope(2, 3, envelopeRows);
const PictureLayerC viewedMark(6, 0, viewedRows);
const PictureLayerC deletedMark(6, 3, deletedRows);
const PictureLayerC savedMark(8, 6, savedRows);
const PictureLayerC partialMark(12, 3, partialRows);
const PictureLayerC newMark(17, 9, newRows);
const PictureLayerC unreadMark(17, 9, unreadRows);
const PictureLayerC mimeMark(1, 0, mimeRows);

// A state's mark (none for a read message), the colour of the envelope's
// paper, and whether a MIME message has a picture of its own.
struct StateLookC {
    const PictureLayerC* mark;
    const char* paper;
    bool mimeVariant;
};

// In the order of the kinds.
const StateLookC stateLooks[] = {
    {&viewedMark, "#FFFFFF", true}, {&deletedMark, "#E8E8E8", true},
    {&savedMark, "#FFFFFF", true},  {&partialMark, "#FFFFFF", false},
    {&newMark, "#FFF4C0", true},    {&unreadMark, "#FFFFFF", true},
    {nullptr, "#FFFFFF", true},
};

ComposedPictureC Compose(const StateLookC& look, bool mime)
{
    std::vector<const PictureLayerC*> layers = {&envelope};
    if (look.mark)
        layers.push_back(look.mark);
    if (mime)
        layers.push_back(&mimeMark);
    return ComposedPictureC(24, 16, layers,
                            {{'b', "#2050D0"},
                             {'g', "#208040"},
                             {'k', "#000000"},
                             {'m', "#A020A0"},
                             {'p', look.paper},
                             {'r', "#D02020"},
                             {'w', "#FFFFFF"},
                             {'y', "#E0B000"}});
}

class PictureTableC {
public:
    PictureTableC()
    {
        pictures.reserve(static_cast<size_t>(MsgPicture::Count));
        for (const StateLookC& look : stateLooks) {
            pictures.push_back(Compose(look, false));
            if (look.mimeVariant)
                pictures.push_back(Compose(look, true));
        }
    }
    XpmDataT Data(MsgPicture picture) const
    {
        return pictures[static_cast<size_t>(picture)].Data();
    }

private:
    std::vector<ComposedPictureC> pictures;
};

}  // namespace

// Picks the plain kind or, for a MIME message, the variant after it.
static MsgPicture WithMime(MsgPicture plain, uint32_t status)
{
    return (status & MSG_MIME) ? static_cast<MsgPicture>(static_cast<int>(plain) + 1) : plain;
}

MsgPicture MsgStatusPictureKind(uint32_t status)
{
    if (status & MSG_VIEWED)
        return WithMime(MsgPicture::Viewed, status);
    if (status & MSG_DELETED)
        return WithMime(MsgPicture::Deleted, status);
    if (status & MSG_SAVED)
        return WithMime(MsgPicture::Saved, status);
    if (status & MSG_PARTIAL)
        return MsgPicture::Partial;
    if (status & MSG_NEW)
        return WithMime(MsgPicture::New, status);
    if (!(status & MSG_READ))
        return WithMime(MsgPicture::Unread, status);
    return WithMime(MsgPicture::Read, status);
}

XpmDataT MsgPictureData(MsgPicture picture)
{
    int index = static_cast<int>(picture);
    if (index < 0 || index >= static_cast<int>(MsgPicture::Count))
        index = static_cast<int>(MsgPicture::Read);
    static const PictureTableC pictures;
    return pictures.Data(static_cast<MsgPicture>(index));
}

XpmDataT MsgStatusPicture(const MsgC& message)
{
    return MsgPictureData(MsgStatusPictureKind(message.Status()));
}
