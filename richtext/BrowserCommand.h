// The web-browser command for a URL taken from a message: the URL is
// checked and then put in as one shell word wherever the user's command
// template has "%s", quoted for the quotes it lands in, so no character
// of it means anything to the shell.
#ifndef QRV_RICHTEXT_BROWSERCOMMAND_H
#define QRV_RICHTEXT_BROWSERCOMMAND_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

// The text trimmed of white space when it starts with a known scheme and
// holds no byte at or below the space and no DEL; false otherwise.
bool FollowableUrl(const CharSpanC& text, StringC& url);

// The command template (trimmed) with the URL at each "%s", run in the
// background: " &" is appended unless it already ends in "&".  False when
// the URL is not followable, or when a "%s" stands where the shell would
// read the URL a second time (inside "$(...)", "sh -c '...'" and the like)
// and the URL holds characters that could mean something there.
bool BrowserCommand(const CharSpanC& templ, const CharSpanC& url, StringC& command);

#endif
