// A help database file: many help cards in one plain text file, in the new
// format ("[CARD] " blocks, read and written) or the old one (text records
// located through a table, only read).  The file is located through the X
// Toolkit's file search with the type "help", read once through a mapping,
// and only the card records are kept; texts are read again by offset when
// a card is shown (HelpCardC::GetText).
//
// Format faults are reported on the error stream and do not stop loading:
// the database is loaded with the cards that were read.  Every offset and
// length read from a file is clamped to the file, so a damaged table can
// never send a read past its end.
#ifndef QRV_TOOLKIT_HELPDBFILEC_H
#define QRV_TOOLKIT_HELPDBFILEC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"
#include "toolkit/HelpCardC.h"

#include <X11/Xlib.h>

#include <memory>
#include <vector>

enum class HelpDbFormat { New, Old };

class HelpDbFileC {
public:
    // Locates, maps and reads the file name (a bare name or a path).  The
    // Toolkit's search runs on display, by default the application's; with
    // none, only the name itself is tried.  Loaded tells whether the
    // database may be used.
    explicit HelpDbFileC(const char* name, Display* display = nullptr);
    HelpDbFileC(const HelpDbFileC&) = delete;
    HelpDbFileC& operator=(const HelpDbFileC&) = delete;

    bool loaded = false;
    StringC path;  // where the file was found; texts are read from here
    HelpDbFormat format = HelpDbFormat::New;

    // The first card of that name, or null.
    HelpCardC* FindCard(const CharSpanC& name) const;
    // The cards, in title order.
    unsigned CardCount() const { return static_cast<unsigned>(cards.size()); }
    HelpCardC* Card(unsigned i) const { return cards[i].get(); }

private:
    bool Locate(const char* name, Display* display);
    void Load(const char* name);
    void ReadNewFormat(const CharSpanC& file);
    void ReadOldFormat(const CharSpanC& file);
    unsigned ReadOldTable(const CharSpanC& file, unsigned from);
    void ReadOldIndex(const CharSpanC& file, unsigned from);
    HelpCardC* AddCard();

    std::vector<std::unique_ptr<HelpCardC>> cards;
};

// True when text holds the card marker "[CARD] " at the start of a line:
// written into a database it would split the card on the next load.
bool HoldsCardMarker(const CharSpanC& text);

#endif
