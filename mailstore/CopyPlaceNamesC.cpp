/*
 * Looks a place up by its path and reads the directory only on a miss, keeping the names that
 * begin with either mark.
 */
#include "mailstore/CopyPlaceNamesC.h"

#include <dirent.h>

std::vector<std::string>* CopyPlaceNamesC::Known(const StringC& place)
{
    for (PlaceNamesC& known : places) {
        if (known.place.Equals(CharSpanC(place)))
            return &known.names;
    }
    return nullptr;
}

std::vector<std::string> CopyPlaceNamesC::NamesIn(const StringC& place)
{
    if (std::vector<std::string>* known = Known(place))
        return *known;
    PlaceNamesC read{place, {}};
    if (DIR* directory = opendir(place.data)) {
        while (struct dirent* entry = readdir(directory)) {
            CharSpanC name(entry->d_name);
            if (name.StartsWith(CharSpanC(copyMark)) || name.StartsWith(CharSpanC(partialCopyMark)))
                read.names.push_back(entry->d_name);
        }
        closedir(directory);
    }
    // Kept even when the directory could not be opened: the empty list then stands and later calls
    // do not retry.
    places.push_back(read);
    return read.names;
}

void CopyPlaceNamesC::Note(const StringC& place, const CharSpanC& name)
{
    // A place not read yet needs no entry, as its first read lists the copy.
    if (std::vector<std::string>* known = Known(place))
        known->emplace_back(name.data, name.length);
}
