// The value of one hexadecimal digit, as escapes in mail write them (RFC
// 2045's "=3D", RFC 2231's "%3D", the index file's numbers).
#ifndef QRV_FOUNDATION_HEXDIGIT_H
#define QRV_FOUNDATION_HEXDIGIT_H

// 0 to 15 for 0-9, a-f and A-F; -1 for any other character.
constexpr int HexDigitValue(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

#endif
