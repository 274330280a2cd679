// The literal watch: where the literals every match holds can still be
// found, so that a search passes over the stretches that lack one of them.
#include "regex/RegexInternal.h"

#include <cstring>

VreLiteralWatchC::VreLiteralWatchC(const VreSearchPlanC& plan, const unsigned char* text, int stop)
    : plan_(plan), text_(text), stop_(stop), found_(plan.Literals().size(), -1)
{
}

int VreLiteralWatchC::LineEnd(int from) const
{
    const void* newline = std::memchr(text_ + from, '\n', stop_ - from);
    return newline ? static_cast<int>(static_cast<const unsigned char*>(newline) - text_) : stop_;
}

int VreLiteralWatchC::From(int p)
{
    const std::vector<std::string>& literals = plan_.Literals();
    for (;;) {
        int farthest = p;
        for (size_t i = 0; i < literals.size(); ++i) {
            if (found_[i] < p) {
                const void* hit = memmem(text_ + p, stop_ - p, literals[i].data(),
                                         literals[i].size());
                if (!hit)
                    return -1;
                found_[i] = static_cast<int>(static_cast<const unsigned char*>(hit) - text_);
            }
            if (found_[i] > farthest)
                farthest = found_[i];
        }
        if (!plan_.WithinLine())
            return p;
        if (lineEnd_ < p)
            lineEnd_ = LineEnd(p);
        // A literal holds no newline, so one that begins on p's line ends
        // on it too.
        if (farthest < lineEnd_)
            return p;
        // The lines up to the farthest literal's lack it from p on.
        const void* newline = memrchr(text_ + lineEnd_, '\n', farthest - lineEnd_);
        p = static_cast<int>(static_cast<const unsigned char*>(newline) - text_) + 1;
        lineEnd_ = LineEnd(farthest);
    }
}
