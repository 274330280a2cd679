// In-memory texts and lists count their bytes and slots in 32 bits.  A size
// that does not fit is handled like running out of memory: the installed
// out-of-memory handler runs (it tells the user and exits); without one,
// std::bad_alloc is thrown.  Nothing is ever silently truncated.
#ifndef QRV_FOUNDATION_LENGTHLIMIT_H
#define QRV_FOUNDATION_LENGTHLIMIT_H

#include <cstddef>
#include <cstdint>

// The largest length a text may have: its buffer, NUL included, must still
// be countable in 32 bits.
constexpr uint64_t maxTextLength = UINT32_MAX - 1;

[[noreturn]] void LengthOverflow();

// n as a 32-bit length; LengthOverflow when n exceeds maxTextLength.
inline unsigned CheckedLength(uint64_t n)
{
    if (n > maxTextLength)
        LengthOverflow();
    return static_cast<unsigned>(n);
}

#endif
