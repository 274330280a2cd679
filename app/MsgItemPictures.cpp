#include "app/MsgItemPictures.h"

#include "mailstore/MsgC.h"

// clang-format off
static const char* const viewedPicture[] = {
    "24 16 4 1",
    "  c None",
    "g c #208040",
    "k c #000000",
    "w c #FFFFFF",
    "      gggggggggggg      ",
    "      gwwwwwwwwwwg      ",
    "      gwkkkkkkkkwg      ",
    "  kkkkgwwwwwwwwwwgkkkk  ",
    "  kkkwgwkkkkkkkkwgwkkk  ",
    "  kwwkgwwwwwwwwwwgkwwk  ",
    "  kwwwgwkkkkkkkkwgwwwk  ",
    "  kwwwgwwwwwwwwwwgwwwk  ",
    "  kwwwwwwwkwwkwwwwwwwk  ",
    "  kwwwwwwwwkkwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const viewedMimePicture[] = {
    "24 16 5 1",
    "  c None",
    "g c #208040",
    "k c #000000",
    "m c #A020A0",
    "w c #FFFFFF",
    " mmmm gggggggggggg      ",
    " m  m gwwwwwwwwwwg      ",
    " m  m gwkkkkkkkkwg      ",
    " mkkmkgwwwwwwwwwwgkkkk  ",
    " mkkmwgwkkkkkkkkwgwkkk  ",
    " mkkwkgwwwwwwwwwwgkwwk  ",
    " mmmwwgwkkkkkkkkwgwwwk  ",
    "  kwwwgwwwwwwwwwwgwwwk  ",
    "  kwwwwwwwkwwkwwwwwwwk  ",
    "  kwwwwwwwwkkwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const deletedPicture[] = {
    "24 16 4 1",
    "  c None",
    "c c #E8E8E8",
    "k c #000000",
    "r c #D02020",
    "                        ",
    "                        ",
    "                        ",
    "  kkkkrrkkkkkkkkkrrkkk  ",
    "  kkkccrrcccccccrrckkk  ",
    "  kcckkcrrcccccrrkkcck  ",
    "  kcccckcrrcccrrkcccck  ",
    "  kccccckkrrcrrkccccck  ",
    "  kccccccckrrrccccccck  ",
    "  kccccccccrrrccccccck  ",
    "  kcccccccrrcrrcccccck  ",
    "  kccccccrrcccrrccccck  ",
    "  kcccccrrcccccrrcccck  ",
    "  kccccrrcccccccrrccck  ",
    "  kkkkrrkkkkkkkkkrrkkk  ",
    "                        "
};

static const char* const deletedMimePicture[] = {
    "24 16 5 1",
    "  c None",
    "c c #E8E8E8",
    "k c #000000",
    "m c #A020A0",
    "r c #D02020",
    " mmmm                   ",
    " m  m                   ",
    " m  m                   ",
    " mkkmkrrkkkkkkkkkrrkkk  ",
    " mkkmccrrcccccccrrckkk  ",
    " mkkckkcrrcccccrrkkcck  ",
    " mmmccckcrrcccrrkcccck  ",
    "  kccccckkrrcrrkccccck  ",
    "  kccccccckrrrccccccck  ",
    "  kccccccccrrrccccccck  ",
    "  kcccccccrrcrrcccccck  ",
    "  kccccccrrcccrrccccck  ",
    "  kcccccrrcccccrrcccck  ",
    "  kccccrrcccccccrrccck  ",
    "  kkkkrrkkkkkkkkkrrkkk  ",
    "                        "
};

static const char* const savedPicture[] = {
    "24 16 4 1",
    "  c None",
    "b c #2050D0",
    "k c #000000",
    "w c #FFFFFF",
    "                        ",
    "                        ",
    "                        ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "  kkkwwwwwwwwwwwwwwkkk  ",
    "  kwwkkwwwwwwwwwwkkwwk  ",
    "  kwwwwkwwwbbwwwkwwwwk  ",
    "  kwwwwwkkwbbwkkwwwwwk  ",
    "  kwwwwwwwkbbkwwwwwwwk  ",
    "  kwwwwwbwwbbwwbwwwwwk  ",
    "  kwwwwwwbwbbwbwwwwwwk  ",
    "  kwwwwwwwbbbbwwwwwwwk  ",
    "  kwwwwwwwwbbwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const savedMimePicture[] = {
    "24 16 5 1",
    "  c None",
    "b c #2050D0",
    "k c #000000",
    "m c #A020A0",
    "w c #FFFFFF",
    " mmmm                   ",
    " m  m                   ",
    " m  m                   ",
    " mkkmkkkkkkkkkkkkkkkkk  ",
    " mkkmwwwwwwwwwwwwwwkkk  ",
    " mkkwkkwwwwwwwwwwkkwwk  ",
    " mmmwwwkwwwbbwwwkwwwwk  ",
    "  kwwwwwkkwbbwkkwwwwwk  ",
    "  kwwwwwwwkbbkwwwwwwwk  ",
    "  kwwwwwbwwbbwwbwwwwwk  ",
    "  kwwwwwwbwbbwbwwwwwwk  ",
    "  kwwwwwwwbbbbwwwwwwwk  ",
    "  kwwwwwwwwbbwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const partialPicture[] = {
    "24 16 3 1",
    "  c None",
    "k c #000000",
    "w c #FFFFFF",
    "                        ",
    "                        ",
    "                        ",
    "  kkkkkkkkkkkk          ",
    "  kkkwwwwwwwk           ",
    "  kwwkkwwwwwwk          ",
    "  kwwwwkwwwwk           ",
    "  kwwwwwkkwwwk          ",
    "  kwwwwwwwkwk           ",
    "  kwwwwwwwwkkk          ",
    "  kwwwwwwwwwk           ",
    "  kwwwwwwwwwwk          ",
    "  kwwwwwwwwwk           ",
    "  kwwwwwwwwwwk          ",
    "  kkkkkkkkkkk           ",
    "                        "
};

static const char* const newPicture[] = {
    "24 16 4 1",
    "  c None",
    "k c #000000",
    "p c #FFF4C0",
    "y c #E0B000",
    "                        ",
    "                        ",
    "                        ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "  kkkppppppppppppppkkk  ",
    "  kppkkppppppppppkkppk  ",
    "  kppppkppppppppkppppk  ",
    "  kpppppkkppppkkpppppk  ",
    "  kpppppppkppkpppppppk  ",
    "  kppppppppkkppppppypk  ",
    "  kpppppppppppppppyyyk  ",
    "  kppppppppppppppyyyyy  ",
    "  kpppppppppppppppyyyk  ",
    "  kpppppppppppppppypyk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const newMimePicture[] = {
    "24 16 5 1",
    "  c None",
    "k c #000000",
    "m c #A020A0",
    "p c #FFF4C0",
    "y c #E0B000",
    " mmmm                   ",
    " m  m                   ",
    " m  m                   ",
    " mkkmkkkkkkkkkkkkkkkkk  ",
    " mkkmppppppppppppppkkk  ",
    " mkkpkkppppppppppkkppk  ",
    " mmmpppkppppppppkppppk  ",
    "  kpppppkkppppkkpppppk  ",
    "  kpppppppkppkpppppppk  ",
    "  kppppppppkkppppppypk  ",
    "  kpppppppppppppppyyyk  ",
    "  kppppppppppppppyyyyy  ",
    "  kpppppppppppppppyyyk  ",
    "  kpppppppppppppppypyk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const unreadPicture[] = {
    "24 16 4 1",
    "  c None",
    "b c #2050D0",
    "k c #000000",
    "w c #FFFFFF",
    "                        ",
    "                        ",
    "                        ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "  kkkwwwwwwwwwwwwwwkkk  ",
    "  kwwkkwwwwwwwwwwkkwwk  ",
    "  kwwwwkwwwwwwwwkwwwwk  ",
    "  kwwwwwkkwwwwkkwwwwwk  ",
    "  kwwwwwwwkwwkwwwwwwwk  ",
    "  kwwwwwwwwkkwwwwbbbbk  ",
    "  kwwwwwwwwwwwwwwbbbbk  ",
    "  kwwwwwwwwwwwwwwbbbbk  ",
    "  kwwwwwwwwwwwwwwbbbbk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const unreadMimePicture[] = {
    "24 16 5 1",
    "  c None",
    "b c #2050D0",
    "k c #000000",
    "m c #A020A0",
    "w c #FFFFFF",
    " mmmm                   ",
    " m  m                   ",
    " m  m                   ",
    " mkkmkkkkkkkkkkkkkkkkk  ",
    " mkkmwwwwwwwwwwwwwwkkk  ",
    " mkkwkkwwwwwwwwwwkkwwk  ",
    " mmmwwwkwwwwwwwwkwwwwk  ",
    "  kwwwwwkkwwwwkkwwwwwk  ",
    "  kwwwwwwwkwwkwwwwwwwk  ",
    "  kwwwwwwwwkkwwwwbbbbk  ",
    "  kwwwwwwwwwwwwwwbbbbk  ",
    "  kwwwwwwwwwwwwwwbbbbk  ",
    "  kwwwwwwwwwwwwwwbbbbk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const readPicture[] = {
    "24 16 3 1",
    "  c None",
    "k c #000000",
    "w c #FFFFFF",
    "                        ",
    "                        ",
    "                        ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "  kkkwwwwwwwwwwwwwwkkk  ",
    "  kwwkkwwwwwwwwwwkkwwk  ",
    "  kwwwwkwwwwwwwwkwwwwk  ",
    "  kwwwwwkkwwwwkkwwwwwk  ",
    "  kwwwwwwwkwwkwwwwwwwk  ",
    "  kwwwwwwwwkkwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};

static const char* const readMimePicture[] = {
    "24 16 4 1",
    "  c None",
    "k c #000000",
    "m c #A020A0",
    "w c #FFFFFF",
    " mmmm                   ",
    " m  m                   ",
    " m  m                   ",
    " mkkmkkkkkkkkkkkkkkkkk  ",
    " mkkmwwwwwwwwwwwwwwkkk  ",
    " mkkwkkwwwwwwwwwwkkwwk  ",
    " mmmwwwkwwwwwwwwkwwwwk  ",
    "  kwwwwwkkwwwwkkwwwwwk  ",
    "  kwwwwwwwkwwkwwwwwwwk  ",
    "  kwwwwwwwwkkwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kwwwwwwwwwwwwwwwwwwk  ",
    "  kkkkkkkkkkkkkkkkkkkk  ",
    "                        "
};
// clang-format on

static const XpmDataT pictures[] = {
    viewedPicture,     viewedMimePicture, deletedPicture,  deletedMimePicture, savedPicture,
    savedMimePicture,  partialPicture,    newPicture,      newMimePicture,     unreadPicture,
    unreadMimePicture, readPicture,       readMimePicture,
};
static_assert(sizeof pictures / sizeof pictures[0] == static_cast<unsigned>(MsgPicture::Count),
              "one picture per kind");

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
    return pictures[index];
}

XpmDataT MsgStatusPicture(const MsgC& message)
{
    return MsgPictureData(MsgStatusPictureKind(message.Status()));
}
