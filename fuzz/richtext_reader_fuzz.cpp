// The text/richtext reader over arbitrary input: the document keeps its shape and
// writes out in every form.
#include "fuzz/FuzzRichDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzReader(bytes, size, RichTextType::Richtext);
    return 0;
}
