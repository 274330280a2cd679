// Streams over fuzz input and into memory, so the file forms of the coders
// run without touching the disk.
#ifndef QRV_FUZZ_FUZZSTREAMS_H
#define QRV_FUZZ_FUZZSTREAMS_H

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Runs coder (name, output stream) over an output stream in memory and
// returns what it wrote.
template <class CoderT>
std::string IntoMemory(CoderT coder)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    coder(out);
    fclose(out);
    std::string written(buffer, size);
    free(buffer);
    return written;
}

// A read stream over data (at least one byte long, as fmemopen needs).
inline FILE* FromMemory(const std::string& data)
{
    return fmemopen(const_cast<char*>(data.data()), data.size() + 1, "r");
}

#endif
