// The header block at the front of arbitrary text, and the same text as a
// block typed in a composition window: every line's key lies in its raw
// text, and the value a read that keeps no lines takes (ValueTextOf) is
// the value of the line it would have made.
#include "content/HeaderC.h"
#include "content/ParseHeaderLines.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

static void CheckLines(const HeaderC* first)
{
    std::ostringstream trace;
    for (const HeaderC* h = first; h; h = h->next) {
        if (h->key.length && (h->key.data < h->raw.data ||
                              h->key.data + h->key.length > h->raw.data + h->raw.length))
            abort();
        StringC value, quick;
        h->GetValueText(value);
        HeaderC::ValueTextOf(HeaderC::LineOf(CharSpanC(h->raw)), HeaderC::NameOf(h->raw), quick);
        if (!value.Equals(quick))
            abort();
        h->Print(trace);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string data(reinterpret_cast<const char*>(bytes), size);
    CharSpanC text(data.data(), static_cast<unsigned>(size));
    CharSpanC rest = text;
    HeaderC* block = ParseHeaderLines(rest);
    if (rest.length > text.length || rest.data + rest.length != text.data + text.length)
        abort();
    CheckLines(block);
    delete block;
    HeaderC* typed = ParseHeaders(text);
    CheckLines(typed);
    delete typed;
    return 0;
}
