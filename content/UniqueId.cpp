/*
 * Builds message ids from a counter, the time, the process and the user, and derives MIME
 * boundaries from such ids. MakeBoundary calls MakeUniqueId, so both draw on the same counter.
 */
#include "content/UniqueId.h"

#include "content/Base64Coder.h"
#include "content/MailIdentityC.h"
#include "foundation/StringC.h"

#include <ctime>
#include <unistd.h>

// Base64 without its "=" padding, in lower case, appended to out.
static void AppendLowerBase64(const CharSpanC& text, StringC& out)
{
    StringC encoded;
    Base64EncodeText(text, encoded, false, false);
    while (encoded.length > 0 && encoded.data[encoded.length - 1] == '=')
        encoded.CutTail(1);
    encoded.ToLower();
    out += encoded;
}

void MakeUniqueId(StringC& id)
{
    static unsigned long counter = 0;
    const MailIdentityC& me = TheMailIdentity();
    id = "";
    id += ++counter;
    id += '.';
    id += static_cast<long>(std::time(nullptr));
    id += '.';
    id += static_cast<long>(getpid());
    id += '.';
    AppendLowerBase64(me.userName, id);
    id += '@';
    id += OwnSite();
}

void MakeBoundary(StringC& boundary)
{
    StringC id;
    MakeUniqueId(id);
    // MakeUniqueId puts a dot right after the counter, so one is found. The counter stays in clear
    // because lower case makes different Base64 texts equal; standing first, it also outlasts the
    // cut to 50 characters.
    const char* dot = id.Find('.');
    unsigned counterLength = static_cast<unsigned>(dot - id.data);
    StringC text(id.Span(0, counterLength));
    AppendLowerBase64(id.Span(counterLength, id.length), text);
    text.Clear(50);
    boundary = "----------";
    boundary += text;
}
