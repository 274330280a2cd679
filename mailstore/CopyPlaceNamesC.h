// The names in the copy places (CopyPlaces.h) that a copy or a partial copy
// may have, as each place held them when this program first read it, with
// the copies it named there since.  A place is read once a start, not at
// every folder opening: a home directory may hold many files.  The
// process's own is the built-in one (Installed<CopyPlaceNamesC>); one
// installed in its place has read nothing yet, as at the program's next
// start.
#ifndef QRV_MAILSTORE_COPYPLACENAMESC_H
#define QRV_MAILSTORE_COPYPLACENAMESC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <string>
#include <vector>

// What a complete copy's name begins with.
constexpr char copyMark[] = "save.";
// What a partial copy's name begins with (PartialCopies.h); no other
// program makes such names.
constexpr char partialCopyMark[] = ".quorvel-partial.";

class CopyPlaceNamesC {
public:
    // The names in place, read from it the first time it is asked for.
    std::vector<std::string> NamesIn(const StringC& place);
    // Adds name, a copy just named in place, when place was read.
    void Note(const StringC& place, const CharSpanC& name);

private:
    struct PlaceNamesC {
        StringC place;
        std::vector<std::string> names;
    };
    std::vector<std::string>* Known(const StringC& place);

    std::vector<PlaceNamesC> places;
};

#endif
