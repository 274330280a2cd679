/*
 * Holds one reporter pointer for the whole program, which ReportMessage looks up at each call; the
 * pointer is borrowed and not deleted here, so a reporter must outlive its installation.
 */
#include "foundation/MessageReporterC.h"

#include <cstdio>

static MessageReporterC* installedReporter = nullptr;

MessageReporterC* SetMessageReporter(MessageReporterC* reporter)
{
    MessageReporterC* previous = installedReporter;
    installedReporter = reporter;
    return previous;
}

MessageReporterC* CurrentMessageReporter()
{
    return installedReporter;
}

void ReportMessage(const char* text, int type, void* widget)
{
    if (installedReporter) {
        installedReporter->Report(text, type, widget);
        return;
    }
    std::fprintf(stderr, "%s\n", text ? text : "");
    std::fflush(stderr);
}
