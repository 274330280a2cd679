/*
 * Forwards each wrapped call to the real Motif function and adds the length of the returned string
 * to one process-wide total. Nothing resets the total, so a caller subtracts an earlier reading
 * from a later one.
 */
#include "tests/support/TextReads.h"

#include <Xm/Text.h>

#include <cstring>

namespace {

unsigned long long bytesRead = 0;

}  // namespace

extern "C" int __real_XmTextGetSubstring(Widget w, XmTextPosition start, int count, int size,
                                         char* buffer);

extern "C" int __wrap_XmTextGetSubstring(Widget w, XmTextPosition start, int count, int size,
                                         char* buffer)
{
    const int result = __real_XmTextGetSubstring(w, start, count, size, buffer);
    // A truncated copy still counts, with the shortened length.
    if (result != XmCOPY_FAILED)
        bytesRead += std::strlen(buffer);
    return result;
}

extern "C" char* __real_XmTextGetString(Widget w);

extern "C" char* __wrap_XmTextGetString(Widget w)
{
    char* value = __real_XmTextGetString(w);
    if (value)
        bytesRead += std::strlen(value);
    return value;
}

unsigned long long TextBytesRead()
{
    return bytesRead;
}
