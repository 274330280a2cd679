/*
 * Turns the free-text encoding and charset settings into yes-or-no answers, ignoring case; a
 * header encoding counts by its first letter alone, so "Base64" selects B.
 */
#include "compose/SendSettingsC.h"

bool SendSettingsC::HeaderEncodingOn() const
{
    return headerEncoding.length &&
           (headerEncoding.StartsWith('q', 0, false) || headerEncoding.StartsWith('b', 0, false));
}

bool SendSettingsC::HeaderEncodingB() const
{
    return headerEncoding.StartsWith('b', 0, false);
}

bool SendSettingsC::BodyEncoding8Bit() const
{
    return bodyEncoding.Equals("8-bit", 0, false);
}

bool SendSettingsC::UsesCharsetParam() const
{
    return charset.length && !charset.Equals("us-ascii", 0, false);
}
