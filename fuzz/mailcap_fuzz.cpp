// A mailcap file of arbitrary text: the first line stands for the
// parameters of a received part, the rest is the file.  Every entry is
// parsed and sorted, and each of its commands is expanded with the part's
// values: expansion either refuses or gives a command with no line end
// that the entry did not have.
#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MailcapFileC.h"
#include "content/MimeParamC.h"
#include "fuzz/FuzzQuiet.h"

#include <cstdint>
#include <cstdlib>
#include <string>

static bool HasLineEnd(const CharSpanC& text)
{
    for (unsigned i = 0; i < text.length; ++i)
        if (text.data[i] == '\r' || text.data[i] == '\n' || text.data[i] == '\0')
            return true;
    return false;
}

static void Expand(const StringC& command, const MimeParamC& params, const MailcapC& entry)
{
    CharSpanC encoding = params.value.length ? params.value : CharSpanC("base64");
    bool secret = false;
    StringC expanded =
        ExpandMailcapCommand(CharSpanC(command), CharSpanC("/tmp/data.Xy12ab"), encoding,
                             CharSpanC(entry.typeText), &params, CharSpanC("anonymous"),
                             CharSpanC("pass word"), &secret);
    if (HasLineEnd(CharSpanC(expanded)) && !HasLineEnd(CharSpanC(command)))
        abort();
    ExpandMailcapCommand(CharSpanC(command), CharSpanC(), CharSpanC(entry.typeText));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzQuietC quiet;
    std::string data(reinterpret_cast<const char*>(bytes), size);
    size_t firstLine = data.find('\n');
    if (firstLine == std::string::npos)
        firstLine = data.size();
    MimeParamC params(CharSpanC(data.data(), static_cast<unsigned>(firstLine)));
    size_t start = firstLine < data.size() ? firstLine + 1 : data.size();
    CharSpanC text(data.data() + start, static_cast<unsigned>(data.size() - start));

    StringC line;
    for (unsigned pos = 0, before = 0; ReadMailcapLine(text, pos, line); before = pos) {
        if (pos <= before || pos > text.length)
            abort();
    }
    MailcapFileC file("fuzz mailcap", text);
    for (unsigned i = 0; i < file.entries.Size(); ++i) {
        const MailcapC& entry = *file.entries[i];
        if (!entry.type.length || !entry.subtype.length)
            abort();
        for (const StringC* command : {&entry.viewCommand, &entry.print, &entry.test,
                                       &entry.compose, &entry.edit})
            Expand(*command, params, entry);
        TerminalViewCommand(entry, CharSpanC("a \"title\""), entry.viewCommand);
    }
    return 0;
}
