// A message reporter for tests: records every report instead of showing it,
// and restores the previous reporter when it goes out of scope.
#ifndef QRV_TESTS_SUPPORT_CAPTURINGREPORTER_H
#define QRV_TESTS_SUPPORT_CAPTURINGREPORTER_H

#include "foundation/MessageReporterC.h"

#include <string>
#include <vector>

class CapturingReporter : public MessageReporterC {
public:
    struct Entry {
        std::string text;
        int type;
    };

    CapturingReporter();
    ~CapturingReporter() override;

    void Report(const char* text, int type, void* widget) override;

    const std::vector<Entry>& Entries() const { return entries; }
    // Every recorded text joined by newlines, for substring checks.
    std::string AllText() const;
    void Clear() { entries.clear(); }

private:
    std::vector<Entry> entries;
    MessageReporterC* previous;
};

#endif
