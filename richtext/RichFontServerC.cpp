/*
 * Holds the current font server in one file-local pointer; swapping it deletes neither server.
 */
#include "richtext/RichFontServerC.h"

namespace {
RichFontServerC* installed = nullptr;
}

RichFontServerC* SetRichFontServer(RichFontServerC* server)
{
    RichFontServerC* old = installed;
    installed = server;
    return old;
}

RichFontServerC* CurrentRichFontServer()
{
    return installed;
}
