#include "windows/SendWinHostC.h"

#include "prefs/AliasPrefC.h"
#include "foundation/shell/VekShellC.h"

void SendWinHostC::ShowStatus(const char* text)
{
    window->Message(text);
}

StringC SendWinHostC::ExpandAliases(const CharSpanC& text, int depth, bool honourHidden)
{
    return AliasPrefs().Expand(StringC(text), depth, !honourHidden);
}
