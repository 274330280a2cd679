// An encoded-word header value over arbitrary text: the words found lie in
// the text one after another, decoding gives valid UTF-8 (the pieces'
// promise), and the form for outgoing headers holds no line end or NUL.
#include "content/EncodedWordC.h"
#include "content/HeaderValC.h"
#include "foundation/Utf8Text.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string data(reinterpret_cast<const char*>(bytes), size);
    CharSpanC text(data.data(), static_cast<unsigned>(size));
    EncodedWordC word;
    for (unsigned from = 0; word.Find(text, from); from = word.start + word.length) {
        if (word.start < from || word.length < 9 || word.start + word.length > text.length ||
            !word.encoded.length)
            abort();
    }
    HeaderValC value(text);
    StringC shown, outgoing;
    value.GetText(shown);
    value.GetTextForOutgoingHeader(outgoing);
    if (!IsValidUtf8(CharSpanC(shown)) || outgoing.length != shown.length)
        abort();
    for (unsigned i = 0; i < outgoing.length; ++i)
        if (outgoing.data[i] == '\r' || outgoing.data[i] == '\n' || outgoing.data[i] == '\0')
            abort();
    std::ostringstream trace;
    value.Print(trace);
    return 0;
}
