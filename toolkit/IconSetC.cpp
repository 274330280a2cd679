#include "toolkit/IconSetC.h"

#include <memory>
#include <vector>

namespace {

// A missing name and an empty one are told apart: the views load no file
// for the first.
bool SameName(const StringC& a, const StringC& b)
{
    if (!a.data || !b.data)
        return a.data == b.data;
    return a.Compare(b) == 0;
}

bool SameBitmap(const XbmDataC& a, const XbmDataC& b)
{
    return a.bits == b.bits && a.width == b.width && a.height == b.height;
}

}  // namespace

bool IconSetC::SameAs(const IconSetC& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case IconSource::Files:
        return SameName(largeFile, other.largeFile) && SameName(smallFile, other.smallFile);
    case IconSource::Bitmaps:
        return SameBitmap(largeBitmap, other.largeBitmap) &&
               SameBitmap(smallBitmap, other.smallBitmap);
    case IconSource::Xpm:
        return largeXpm == other.largeXpm && smallXpm == other.smallXpm;
    }
    return false;
}

// The descriptions in use are few (a handful of pictures, the icon files
// the preferences name), so a scan finds a record quickly.
const IconSetC* IconSetC::Shared(const IconSetC& wanted)
{
    static std::vector<std::unique_ptr<IconSetC>> records;
    for (const std::unique_ptr<IconSetC>& record : records) {
        if (record->SameAs(wanted))
            return record.get();
    }
    records.emplace_back(new IconSetC(wanted));
    return records.back().get();
}

const IconSetC* IconSetC::Files(const char* large, const char* small)
{
    IconSetC wanted;
    wanted.kind = IconSource::Files;
    wanted.largeFile = large;
    wanted.smallFile = small;
    return Shared(wanted);
}

const IconSetC* IconSetC::Bitmaps(const XbmDataC& large, const XbmDataC& small)
{
    IconSetC wanted;
    wanted.largeBitmap = large;
    wanted.smallBitmap = small;
    return Shared(wanted);
}

// Every message row asks for one of a few status pictures, mostly the one
// the row before asked for: that record is kept at hand (records live as
// long as the program), sparing a description made and compared.
const IconSetC* IconSetC::Pixmaps(XpmDataT large, XpmDataT small)
{
    static const IconSetC* last = nullptr;
    if (last && last->largeXpm == large && last->smallXpm == small)
        return last;
    IconSetC wanted;
    wanted.kind = IconSource::Xpm;
    wanted.largeXpm = large;
    wanted.smallXpm = small;
    last = Shared(wanted);
    return last;
}
