// Base64 decoding of arbitrary input: the text and file forms must agree,
// and encoding the input and decoding it again must give it back.
#include "content/Base64Coder.h"
#include "fuzz/FuzzStreams.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    std::string data(reinterpret_cast<const char*>(bytes), size);
    CharSpanC span(data.data(), static_cast<unsigned>(size));
    for (bool textMode : {false, true}) {
        StringC text;
        Base64DecodeText(span, text, textMode);
        FILE* in = FromMemory(data);
        std::string file = IntoMemory([&](FILE* out) {
            Base64DecodeFile("in", "out", textMode, in, out, 0, static_cast<off_t>(size));
        });
        fclose(in);
        if (file != std::string(text.data, text.length))
            abort();

        StringC encoded, back;
        Base64EncodeText(span, encoded, textMode, size % 2 == 0);
        Base64DecodeText(CharSpanC(encoded), back, textMode);
        if (std::string(back.data, back.length) != data)
            abort();
    }
    return 0;
}
