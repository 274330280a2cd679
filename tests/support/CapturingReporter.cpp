/*
 * Construction installs this reporter and keeps the one it replaced for the destructor to
 * reinstate, so nested captures must end in reverse order.
 */
#include "tests/support/CapturingReporter.h"

CapturingReporter::CapturingReporter() : previous(SetMessageReporter(this))
{
}

CapturingReporter::~CapturingReporter()
{
    SetMessageReporter(previous);
}

void CapturingReporter::Report(const char* text, int type, void*)
{
    // Null text is stored as an empty string, since std::string cannot be built from null.
    entries.push_back({text ? text : "", type});
}

std::string CapturingReporter::AllText() const
{
    std::string all;
    for (const Entry& entry : entries) {
        if (!all.empty())
            all += '\n';
        all += entry.text;
    }
    return all;
}
