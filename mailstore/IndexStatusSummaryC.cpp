/*
 * Gathers status words by OR, so a bit once set stays until Restart or Forget zeroes the word.
 */
#include "mailstore/IndexStatusSummaryC.h"

#include "mailstore/IndexLine.h"
#include "mailstore/MsgC.h"

void IndexStatusSummaryC::Add(uint32_t status)
{
    Added(status & ~static_cast<uint32_t>(MSG_VIEWED));
}

void IndexStatusSummaryC::Added(uint32_t statuses)
{
    word |= statuses;
    time = std::time(nullptr);
}

void IndexStatusSummaryC::Forget()
{
    word = 0;
    // Zero makes IsCurrent and Passes answer false until Added or Read sets the time again.
    time = 0;
}

void IndexStatusSummaryC::Read(FILE* index)
{
    std::rewind(index);
    CharSpanC line;
    while (ReadIndexLine(index, line)) {
        IndexLineT fields;
        // ORs onto what word already holds: a fresh summary needs Forget or Restart first.
        if (ParseIndexLine(line, fields) >= 1)
            word |= fields.status;
    }
    time = std::time(nullptr);
}
