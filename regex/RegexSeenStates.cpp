// The states the remembering matcher has seen, in pages of positions.
#include "regex/RegexInternal.h"

#include <new>

// The added page keeps position == positions in range; entries stay null until MakePage fills
// them.
VreSeenStatesC::VreSeenStatesC(int slots, int positions)
    : slots_(slots), pages_((static_cast<size_t>(positions) >> kPageShift) + 1, nullptr)
{
}

VreSeenStatesC::~VreSeenStatesC()
{
    for (unsigned long long* page : pages_)
        delete[] page;
}

unsigned long long* VreSeenStatesC::MakePage(int page)
{
    const long long words = (static_cast<long long>(kPagePositions) * slots_ + 63) / 64;
    // A new page starts zeroed; a failed allocation stores and returns null.
    pages_[page] = new (std::nothrow) unsigned long long[words]();
    return pages_[page];
}

// Frees whole pages only, so earlier positions sharing position's page are kept.
void VreSeenStatesC::ForgetBefore(int position)
{
    const int before = position >> kPageShift;
    for (; firstKept_ < before; ++firstKept_) {
        delete[] pages_[firstKept_];
        // The destructor deletes every entry, so a freed one must be null.
        pages_[firstKept_] = nullptr;
    }
}
