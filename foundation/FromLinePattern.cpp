#include "foundation/FromLinePattern.h"

#include "foundation/RegexC.h"

RegexC* FromLinePattern = nullptr;

bool IsFromLine(const CharSpanC& text)
{
    if (!text.StartsWith("From ", 5, 0, true))
        return false;
    return !FromLinePattern || FromLinePattern->Match(text, 0) >= 0;
}
