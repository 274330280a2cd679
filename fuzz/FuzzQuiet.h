// Keeps the reports meant for the user's message dialog, and the parsers'
// notes on the error stream, out of a fuzz run's output while it lives:
// bad input is reported often, and that is no finding.
#ifndef QRV_FUZZ_FUZZQUIET_H
#define QRV_FUZZ_FUZZQUIET_H

#include "foundation/MessageReporterC.h"

#include <iostream>

class FuzzQuietC : public MessageReporterC {
public:
    // A stream without a buffer writes nothing; setting the buffer back
    // clears its state.
    FuzzQuietC() : previous(SetMessageReporter(this)), errors(std::cerr.rdbuf(nullptr)) {}
    ~FuzzQuietC() override
    {
        std::cerr.rdbuf(errors);
        SetMessageReporter(previous);
    }
    FuzzQuietC(const FuzzQuietC&) = delete;
    FuzzQuietC& operator=(const FuzzQuietC&) = delete;
    void Report(const char*, int, void*) override {}

private:
    MessageReporterC* previous;
    std::streambuf* errors;
};

#endif
