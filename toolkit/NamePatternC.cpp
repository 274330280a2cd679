/*
 * Compiles and applies the name pattern of a view box and reports the outcome on its dialog.
 */
#include "toolkit/NamePatternC.h"

#include "shell/VekShellC.h"
#include "toolkit/VItemC.h"

const char* NamePatternC::Set(const char* text)
{
    RegexC candidate;
    static_cast<StringC&>(candidate) = text ? text : "";
    const char* error = candidate.Compile();
    if (!error)
        pattern = candidate;
    return error;
}

// An empty pattern is answered without running Match; otherwise 0 or more counts as a match.
bool NamePatternC::Matches(const VItemC& item)
{
    return Empty() || pattern.Match(item.Name(), 0) >= 0;
}

void ShowPatternOutcome(VekShellC& dialog, const char* error)
{
    if (!error) {
        dialog.ClearMessage();
        return;
    }
    StringC message("Pattern error: ");
    message += error;
    dialog.Message(message.data);
}
