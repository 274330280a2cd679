// Quoted-printable decoding of arbitrary input: the text and file forms
// must agree, and every encoder's output must decode to its input.
#include "content/QpCoder.h"
#include "fuzz/FuzzStreams.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// Takes the length along, so NUL bytes in the data are compared too.
static std::string Str(const StringC& s)
{
    return std::string(s.data, s.length);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string data(reinterpret_cast<const char*>(bytes), size);
    CharSpanC span(data.data(), static_cast<unsigned>(size));

    StringC text, word;
    QpDecodeText(span, text);
    QpDecodeHeaderWord(span, word);
    FILE* in = FromMemory(data);
    std::string file = IntoMemory(
        [&](FILE* out) { QpDecodeFile("in", "out", in, out, 0, static_cast<off_t>(size)); });
    fclose(in);
    if (file != Str(text))
        abort();

    for (bool softBreaks : {false, true}) {
        StringC encoded, back;
        QpEncodeText(span, encoded, softBreaks);
        QpDecodeText(CharSpanC(encoded), back);
        if (Str(back) != data)
            abort();
    }
    in = FromMemory(data);
    std::string encoded = IntoMemory(
        [&](FILE* out) { QpEncodeFile("in", "out", in, out, 0, static_cast<off_t>(size)); });
    fclose(in);
    StringC back;
    QpDecodeText(CharSpanC(encoded.data(), static_cast<unsigned>(encoded.size())), back);
    if (Str(back) != data)
        abort();

    // Header words: the charset name from the first bytes, the rest as text.
    size_t split = size ? bytes[0] % 80 : 0;
    // An input starting with byte 85 has split 5: bytes 1 to 4 make the charset and the text
    // starts at byte 5. Empty input and a split at or past the end are left out, so there is text
    // to encode.
    if (split < size) {
        StringC words, decoded;
        std::string charset(data.data() + 1, split ? split - 1 : 0);
        // Letters only, so the name holds no question mark, space or NUL that would upset the
        // search for word ends below; byte 63 becomes 'l' (63 % 26 = 11).
        for (char& c : charset)
            c = 'a' + static_cast<unsigned char>(c) % 26;
        QpEncodeHeaderWords(CharSpanC(data.data() + split, static_cast<unsigned>(size - split)),
                            StringC(charset.c_str()), words);
        std::string all = Str(words), prefix = "=?" + charset + "?Q?";
        for (size_t start = 0; start < all.size();) {
            size_t end = all.find(' ', start);
            if (end == std::string::npos)
                end = all.size();
            if (all.compare(start, prefix.size(), prefix) != 0)
                abort();
            size_t inner = start + prefix.size();
            // The length test comes first: for charset abc, "=?abc?Q?=" ends at 9 with inner 8.
            // Its last two characters would pass as the end mark by sharing the prefix's question
            // mark, and the length below would wrap.
            if (end < inner + 2 || all.compare(end - 2, 2, "?=") != 0)
                abort();
            // The same decoded is handed over for each word in turn, and after the last it must
            // hold the whole text.
            QpDecodeHeaderWord(
                CharSpanC(all.data() + inner, static_cast<unsigned>(end - 2 - inner)), decoded);
            start = end + 1;
        }
        if (Str(decoded) != data.substr(split))
            abort();
    }
    return 0;
}
