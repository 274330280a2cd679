// The literal watch: where the literals every match holds can still be
// found, so that a search passes over the lines, or the rest of the text,
// that lack one of them.
#include "regex/RegexInternal.h"

#include <cstring>

VreLiteralWatchC::VreLiteralWatchC(const VreSearchPlanC& plan, const unsigned char* text, int stop)
    : plan_(plan), text_(text), stop_(stop), count_(plan.Literals().size())
{
    for (size_t i = 0; i < count_; ++i)
        found_[i] = -1;
}

bool VreLiteralWatchC::AllOccurFrom(int start)
{
    for (size_t i = 0; i < count_; ++i)
        if (!Find(i, start, stop_))
            return false;
    return true;
}

// Looks for the literal in [from, end): true, noting where it begins, when
// it is there.
bool VreLiteralWatchC::Find(size_t literal, int from, int end)
{
    const std::string& bytes = plan_.Literals()[literal];
    const void* hit = memmem(text_ + from, end - from, bytes.data(), bytes.size());
    found_[literal] = hit ? static_cast<int>(static_cast<const unsigned char*>(hit) - text_) : -1;
    return hit != nullptr;
}

int VreLiteralWatchC::LineEnd(int from) const
{
    const void* newline = std::memchr(text_ + from, '\n', stop_ - from);
    return newline ? static_cast<int>(static_cast<const unsigned char*>(newline) - text_) : stop_;
}

int VreLiteralWatchC::From(int p)
{
    if (!plan_.WithinLine()) {
        for (size_t i = 0; i < count_; ++i)
            if (found_[i] < p && !Find(i, p, stop_))
                return -1;
        return p;
    }
    if (lineEnd_ < p)
        lineEnd_ = LineEnd(p);
    // A literal holds no newline, so one that begins on p's line ends on it.
    for (size_t i = 0; i < count_; ++i) {
        const bool onLine = found_[i] >= p ? found_[i] < lineEnd_ : Find(i, p, lineEnd_);
        if (!onLine)
            return lineEnd_ < stop_ ? lineEnd_ + 1 : -1;
    }
    return p;
}
