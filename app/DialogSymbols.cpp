/*
 * Supplies the XPM pictures for the message dialogs. The warning triangle is a complete picture
 * written out by hand, while the other three are put together from two layers, a round badge and a
 * sign placed over it. The badge's fill is the letter f, which gets its real colour only when the
 * layers are composed, so one drawing serves three symbols. The first request composes all three
 * and keeps them for the rest of the program, and later requests only select one. The positions of
 * the layers are worked out for a picture of 96 by 46, so layer sizes and offsets have to change
 * together.
 */
#include "app/DialogSymbols.h"

#include "toolkit/ComposedPictureC.h"

namespace {

// clang-format off
const char* const warningPicture[] = {
    "96 46 3 1",
    "  c None",
    "k c #000000",
    "y c #F0C000",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                k                                               ",
    "                                                k                                               ",
    "                                               kkk                                              ",
    "                                               kkk                                              ",
    "                                              kkykk                                             ",
    "                                             kkkykkk                                            ",
    "                                             kkyyykk                                            ",
    "                                            kkyyyyykk                                           ",
    "                                            kkyyyyykk                                           ",
    "                                           kkyyyyyyykk                                          ",
    "                                          kkykkkkkkyykk                                         ",
    "                                          kkykkkkkkyykk                                         ",
    "                                         kkyykkkkkkyyykk                                        ",
    "                                        kkkyykkkkkkyyykkk                                       ",
    "                                        kkyyykkkkkkyyyykk                                       ",
    "                                       kkyyyykkkkkkyyyyykk                                      ",
    "                                       kkyyyykkkkkkyyyyykk                                      ",
    "                                      kkyyyyykkkkkkyyyyyykk                                     ",
    "                                     kkkyyyyykkkkkkyyyyyykkk                                    ",
    "                                     kkyyyyyykkkkkkyyyyyyykk                                    ",
    "                                    kkyyyyyyykkkkkkyyyyyyyykk                                   ",
    "                                   kkkyyyyyyykkkkkkyyyyyyyykkk                                  ",
    "                                   kkyyyyyyyykkkkkkyyyyyyyyykk                                  ",
    "                                  kkyyyyyyyyykkkkkkyyyyyyyyyykk                                 ",
    "                                  kkyyyyyyyyykkkkkkyyyyyyyyyykk                                 ",
    "                                 kkyyyyyyyyyyyyyyyyyyyyyyyyyyykk                                ",
    "                                kkkyyyyyyyyyyyyyyyyyyyyyyyyyyykkk                               ",
    "                                kkyyyyyyyyyyyyyyyyyyyyyyyyyyyyykk                               ",
    "                               kkyyyyyyyyyyyykkkkkkyyyyyyyyyyyyykk                              ",
    "                               kkyyyyyyyyyyyykkkkkkyyyyyyyyyyyyykk                              ",
    "                              kkyyyyyyyyyyyyykkkkkkyyyyyyyyyyyyyykk                             ",
    "                             kkyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykk                            ",
    "                             kkyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykk                            ",
    "                            kkyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykk                           ",
    "                           kkkyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykkk                          ",
    "                           kkyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykk                          ",
    "                          kkyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyykk                         ",
    "                          kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk                         ",
    "                         kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk                        ",
    "                                                                                                ",
    "                                                                                                ",
    "                                                                                                "
};

// The info, question and error symbols share one badge, each in a colour
// of its own with its sign on it.
const PixelRowC badgeRows[] = {
    {"                    k                    "},
    {"              kkkkkkkkkkkkk              "},
    {"            kkkkkkkkkkkkkkkkk            "},
    {"          kkkkkfffffffffffkkkkk          "},
    {"        kkkkkfffffffffffffffkkkkk        "},
    {"       kkkkfffffffffffffffffffkkkk       "},
    {"      kkkkfffffffffffffffffffffkkkk      "},
    {"     kkkfffffffffffffffffffffffffkkk     "},
    {"    kkkfffffffffffffffffffffffffffkkk    ", 2},
    {"   kkkfffffffffffffffffffffffffffffkkk   "},
    {"   kkfffffffffffffffffffffffffffffffkk   "},
    {"  kkkfffffffffffffffffffffffffffffffkkk  "},
    {"  kkfffffffffffffffffffffffffffffffffkk  "},
    {" kkkfffffffffffffffffffffffffffffffffkkk "},
    {" kkfffffffffffffffffffffffffffffffffffkk ", 5},
    {"kkkfffffffffffffffffffffffffffffffffffkkk"},
    {" kkfffffffffffffffffffffffffffffffffffkk ", 5},
    {" kkkfffffffffffffffffffffffffffffffffkkk "},
    {"  kkfffffffffffffffffffffffffffffffffkk  "},
    {"  kkkfffffffffffffffffffffffffffffffkkk  "},
    {"   kkfffffffffffffffffffffffffffffffkk   "},
    {"   kkkfffffffffffffffffffffffffffffkkk   "},
    {"    kkkfffffffffffffffffffffffffffkkk    ", 2},
    {"     kkkfffffffffffffffffffffffffkkk     "},
    {"      kkkkfffffffffffffffffffffkkkk      "},
    {"       kkkkfffffffffffffffffffkkkk       "},
    {"        kkkkkfffffffffffffffkkkkk        "},
    {"          kkkkkfffffffffffkkkkk          "},
    {"            kkkkkkkkkkkkkkkkk            "},
    {"              kkkkkkkkkkkkk              "},
    {"                    k                    "},
};
// The number after a row tells how many times it is repeated, and a row without one stands once.
// Here 3 + 3 + 12 + 3 + 3 gives a sign 24 rows high and 10 wide: a dot, a stem and a foot, with
// gaps between them. All strings of one sign have the same width.
const PixelRowC infoSignRows[] = {
    {"  wwwwww  ", 3},
    {"          ", 3},
    {"  wwwwww  ", 12},
    {"          ", 3},
    {"wwwwwwwwww", 3},
};
// The hook takes the first 18 rows, 3 + 3 + 3 + 3 + 6, then come a gap of 3 and a dot of 3. That
// makes 24 rows, the same height as the info sign, at a width of 18.
const PixelRowC questionSignRows[] = {
    {"   wwwwwwwwwwww   ", 3},
    {"wwwwww      wwwwww", 3},
    {"            wwwwww", 3},
    {"         wwwwww   ", 3},
    {"      wwwwww      ", 6},
    {"                  ", 3},
    {"      wwwwww      ", 3},
};
// The diagonals move one column with each row, so hardly any row equals its neighbour and they are
// written out singly: 24 rows of 24 columns.
const PixelRowC errorSignRows[] = {
    {"wwww               wwwww"},
    {"wwwww             wwwwww"},
    {"wwwwww           wwwwwww"},
    {"wwwwwww         wwwwwwww"},
    {" wwwwwww       wwwwwww  "},
    {"  wwwwwww     wwwwwww   "},
    {"   wwwwwww   wwwwwww    "},
    {"    wwwwwww wwwwwww     "},
    {"     wwwwwwwwwwwww      "},
    {"      wwwwwwwwwww       "},
    {"       wwwwwwwww        "},
    {"        wwwwwww         "},
    {"       wwwwwwwww        "},
    {"      wwwwwwwwwww       "},
    {"     wwwwwwwwwwwww      "},
    {"    wwwwwww wwwwwww     "},
    {"   wwwwwww   wwwwwww    "},
    {"  wwwwwww     wwwwwww   "},
    {" wwwwwww       wwwwwww  "},
    {"wwwwwww         wwwwwww "},
    {"wwwwww           wwwwwww"},
    {"wwwww             wwwwww"},
    {"wwww               wwwww"},
    {"wwww                wwww"},
};
// clang-format on

// The badge filled with colour, the sign over it.
ComposedPictureC Badge(const PictureLayerC& sign, const char* colour)
{
    // The badge is 41 columns wide. Its 31 written rows become 41 through the repeats, 27 single
    // ones and 2 + 5 + 5 + 2. Placed at column 28 and row 3 it covers columns 28 to 68 and rows 3
    // to 43, so its middle is at column 48 and row 23, the centre of the picture.
    const PictureLayerC badge(28, 3, badgeRows);
    // The later layer lies on top, so the sign has to follow the badge. Both are passed by address
    // and the badge is a local, so the composing must be finished when the constructor returns.
    // Only the colour of f differs between the symbols; the outline k and the sign w are the same
    // in each.
    return ComposedPictureC(96, 46, {&badge, &sign},
                            {{'f', colour}, {'k', "#000000"}, {'w', "#FFFFFF"}});
}

// Holds the three composed symbols together so that a single static object can keep them. The two
// numbers before each sign are its left column and top row in the whole picture, not within the
// badge, and they depend on the sign's width to bring it to the middle.
struct BadgesC {
    // Ten columns from 43 end at 52 and 24 rows from 10 end at 33, which is the middle of the
    // badge to within a pixel or so.
    ComposedPictureC info = Badge({43, 10, infoSignRows}, "#2050C0");
    // This sign is 18 wide and so starts further left: columns 39 to 56, rows 9 to 32.
    ComposedPictureC question = Badge({39, 9, questionSignRows}, "#208040");
    // With 24 columns this is the widest sign, covering columns 36 to 59 and rows 11 to 34.
    ComposedPictureC error = Badge({36, 11, errorSignRows}, "#C02020");
};

}  // namespace

// Gives the picture for a symbol. The data belongs to this code and stays for the life of the
// program, so callers such as LoadDialogPixmaps use it without freeing it.
XpmDataT DialogSymbolPicture(DialogSymbol symbol)
{
    // Being static, the badges are composed once, at the first call, even if that call asks for
    // the warning symbol. They also have to outlive the call, because Data() is handed out from
    // them.
    static const BadgesC badges;
    switch (symbol) {
    case DialogSymbol::Info:
        // Info leaves the switch for the return at the end. A value outside the enumeration ends
        // up there too, so there is a picture for whatever is passed.
        break;
    case DialogSymbol::Question:
        return badges.question.Data();
    case DialogSymbol::Warning:
        // The triangle has no layers and is returned as the array itself.
        return warningPicture;
    case DialogSymbol::Error:
        return badges.error.Data();
    }
    return badges.info.Data();
}
