/*
 * Finds a help database file, maps it and builds the list of its cards. The constructor calls Load
 * only when Locate has found a file and set path; Load picks the reader by the file's first bytes,
 * sorts the cards by title and sets loaded last. In the new format, ReadNewFormat goes from marker
 * to marker while CardHeaderReaderC takes the header lines, and a card keeps just the offset and
 * length of its text.
 */
#include "toolkit/HelpDbFileC.h"

#include "foundation/MappedFileC.h"
#include "foundation/Trace.h"
#include "shell/OwnFiles.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"

#include <X11/Intrinsic.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

static const CharSpanC cardMarker("[CARD] ");

// The next card marker from from that starts a line, or the end: a marker
// in the middle of a line is text.
static unsigned NextCardMarker(const CharSpanC& file, unsigned from)
{
    for (unsigned pos = from; pos < file.length;) {
        const char* found = file.Find(cardMarker, pos);
        if (!found)
            break;
        unsigned at = static_cast<unsigned>(found - file.data);
        // A marker at the very start has no byte before it, so 0 is tested first. In "x[CARD] "
        // the marker is at 1 after an x, so the search goes on from 2.
        if (at == 0 || file.data[at - 1] == '\n')
            return at;
        pos = at + 1;
    }
    return file.length;
}

bool HoldsCardMarker(const CharSpanC& text)
{
    // NextCardMarker returns the length when it finds nothing. A text that does hold such a marker
    // would be split into two cards when read back.
    return NextCardMarker(text, 0) < text.length;
}

HelpDbFileC::HelpDbFileC(const char* name, Display* display)
{
    if (Locate(name, display))
        Load(name);
}

static bool Resolve(Display* display, const char* name, const char* searchPath, StringC& path)
{
    // Xt puts name for %N and "help" for %T in the search path; a null searchPath means its
    // default path. The string it returns is the caller's to free.
    char* found = XtResolvePathname(display, XtText("help"), XtText(name), nullptr,
                                    XtText(searchPath), nullptr, 0, nullptr);
    if (!found)
        return false;
    path = found;
    XtFree(found);
    return true;
}

bool HelpDbFileC::Locate(const char* name, Display* display)
{
    Trace(1, "Looking for help database file: %s", name);
    if (!display && vekApp && vekApp->appShell)
        display = XtDisplay(vekApp->appShell);
    // The first hit wins: HELPCARD_PATH, Xt's default path, the own files path, then the name as
    // it stands. Without a display only the last is tried.
    bool found = false;
    if (display) {
        const char* helpPath = std::getenv("HELPCARD_PATH");
        if (helpPath) {
            Trace(2, "Looking in path: %s", helpPath);
            found = Resolve(display, name, helpPath, path);
        }
        if (!found) {
            Trace(2, "Trying default search path.");
            found = Resolve(display, name, nullptr, path);
        }
        if (!found && OwnFilesPath().length) {
            Trace(2, "Looking in path: %s", OwnFilesPath().data);
            found = Resolve(display, name, OwnFilesPath().data, path);
        }
    }
    if (!found) {
        Trace(2, "Trying direct access.");
        found = access(name, R_OK) == 0;
        if (found)
            path = name;
    }
    if (!found) {
        Trace(1, "Could not find help file.");
        return false;
    }
    Trace(1, "Found help file: %s", path.data);
    return true;
}

void HelpDbFileC::Load(const char* name)
{
    MappedFileC* map = MapFile(path.data);
    // loaded stays false here, which is how the help manager knows to drop the file.
    if (!map) {
        std::fprintf(stderr, "Could not map help file: %s\n", name);
        return;
    }
    Trace(1, "Reading help cards");
    CharSpanC file = map->data;
    // An empty file counts as a new-format database without cards.
    if (file.length == 0 || file.StartsWith(cardMarker)) {
        Trace(1, "Reading new format help database.");
        format = HelpDbFormat::New;
        ReadNewFormat(file);
    } else {
        Trace(1, "Reading old format help database.");
        format = HelpDbFormat::Old;
        ReadOldFormat(file);
    }
    // The mapping is not needed for showing cards: GetText opens the file again by path and seeks
    // to the offset.
    UnmapFile(map);
    Trace(1, "Sorting help cards");
    // Cards with equal titles keep their file order. Only the owning pointers move, so a HelpCardC
    // pointer stays good across the sort.
    std::stable_sort(cards.begin(), cards.end(),
                     [](const std::unique_ptr<HelpCardC>& a, const std::unique_ptr<HelpCardC>& b) {
                         return a->title.Compare(b->title) < 0;
                     });
    loaded = true;
    Trace(1, "Finished with %s", path.data);
}

HelpCardC* HelpDbFileC::AddCard()
{
    cards.push_back(std::make_unique<HelpCardC>(this));
    return cards.back().get();
}

HelpCardC* HelpDbFileC::FindCard(const CharSpanC& name) const
{
    // Comparing lengths as well keeps "net" from matching "network". Among cards of the same name,
    // the first in title order is returned.
    for (const auto& card : cards)
        if (card->name.length == name.length && card->name.Equals(name))
            return card.get();
    return nullptr;
}

namespace {

// Reads the header lines of one new-format card block.
class CardHeaderReaderC {
public:
    CardHeaderReaderC(const CharSpanC& file, const StringC& path) : file(file), path(path) {}

    // Fills the card's name, title and locator from the block whose
    // marker ends at pos; returns where the text starts, or where reading
    // stopped at a fault (reported).
    unsigned Read(HelpCardC& card, unsigned pos)
    {
        if (!TakeLine(pos, card.name))
            return Fault("Missing helpcard name at offset ", pos);
        if (!file.StartsWith("[TITLE] ", 8, pos, true))
            return Fault("Missing helpcard title at offset ", pos);
        pos += 8;
        // An empty title is what the writer gives a card without one.
        if (!TakeLine(pos, card.title, true))
            return Fault("Missing helpcard title at offset ", pos);
        // The locator is optional: without its tag, pos already stands at the text.
        if (file.StartsWith("[LOCATOR] ", 10, pos, true)) {
            pos += 10;
            if (!TakeLine(pos, card.locator))
                return Fault("Missing locator at offset ", pos);
        }
        return pos;
    }

private:
    // The rest of the line at pos into value, pos moved past its line feed;
    // false, pos unchanged, when it has no line feed or is empty and may
    // not be.
    bool TakeLine(unsigned& pos, StringC& value, bool mayBeEmpty = false)
    {
        const char* end = file.Find('\n', pos);
        if (!end || (end == file.data + pos && !mayBeEmpty))
            return false;
        // For the line "abc" at pos 20 the line feed is at 23, so length is 3 and pos becomes 24.
        unsigned length = static_cast<unsigned>(end - file.data) - pos;
        value.Set(file.data + pos, length);
        pos += length + 1;
        return true;
    }

    unsigned Fault(const char* message, unsigned pos)
    {
        std::fprintf(stderr, "%s%u in file %s\n", message, pos, path.data);
        return pos;
    }

    const CharSpanC& file;
    const StringC& path;
};

}  // namespace

void HelpDbFileC::ReadNewFormat(const CharSpanC& file)
{
    CardHeaderReaderC header(file, path);
    for (unsigned at = NextCardMarker(file, 0); at < file.length;) {
        // The card is added before its header is read, so a faulty block still gives one, with the
        // fields read so far.
        HelpCardC* card = AddCard();
        unsigned textStart = header.Read(*card, at + cardMarker.length);
        // For the lines "[CARD] a", "[TITLE] b" and "hi", reading starts at 7, the text at 19 and
        // the file ends at 22, so the length is 3.
        unsigned next = NextCardMarker(file, textStart);
        card->offset = static_cast<int>(textStart);
        card->length = static_cast<int>(next - textStart);
        Trace(2, "Found %s at %d", card->name.data ? card->name.data : "", card->offset);
        at = next;
    }
}
