// A string or span of ours as a std::string, for test comparisons.
#ifndef QRV_TESTS_SUPPORT_SPANTEXT_H
#define QRV_TESTS_SUPPORT_SPANTEXT_H

#include "foundation/CharSpanC.h"

#include <string>

inline std::string Text(const CharSpanC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

#endif
