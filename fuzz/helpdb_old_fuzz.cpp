// The old help database format: any input that does not begin with a card
// marker.
#include "fuzz/FuzzHelpDb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzHelpDb("x", bytes, size);
    return 0;
}
