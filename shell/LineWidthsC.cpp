/*
 * Keeps the counts in two stores: a vector indexed by the width itself below denseLimit, and an
 * ordered map for the rest, negative widths included. Widest compares the top of both.
 */
#include "shell/LineWidthsC.h"

#include <cstddef>

void LineWidthsC::Add(long width)
{
    if (!IsDense(width)) {
        ++wide[width];
        return;
    }
    size_t at = static_cast<size_t>(width);
    if (at >= dense.size())
        dense.resize(at + 1);
    ++dense[at];
    if (width > denseWidest)
        denseWidest = width;
}

// Only the widest emptying looks further, down to the next width counted:
// never more than denseLimit steps, whatever the length of the text.
bool LineWidthsC::Remove(long width)
{
    if (!IsDense(width)) {
        auto found = wide.find(width);
        if (found == wide.end())
            return false;
        if (--found->second == 0)
            wide.erase(found);
        return true;
    }
    size_t at = static_cast<size_t>(width);
    if (at >= dense.size() || dense[at] == 0)
        return false;
    if (--dense[at] > 0 || width != denseWidest)
        return true;
    // With 5 and 9 counted once each, removing 9 walks denseWidest down to 5; removing 5 then
    // takes it to -1.
    while (denseWidest >= 0 && dense[static_cast<size_t>(denseWidest)] == 0)
        --denseWidest;
    return true;
}

void LineWidthsC::Clear()
{
    dense.clear();
    wide.clear();
    denseWidest = -1;
}

long LineWidthsC::Widest() const
{
    // Starting from 0 keeps negative widths in the map from showing in the result.
    long widest = denseWidest < 0 ? 0 : denseWidest;
    if (!wide.empty() && wide.rbegin()->first > widest)
        widest = wide.rbegin()->first;
    return widest;
}
