// The new help database format: input after the first card marker.
#include "fuzz/FuzzHelpDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzHelpDb("[CARD] ", bytes, size);
    return 0;
}
