/*
 * Shows a message as a popup when the application object exists, and otherwise prints it to stderr
 * and flushes.
 */
#include "foundation/DialogReporterC.h"

#include "foundation/VekAppC.h"

#include <cstdio>

void DialogReporterC::Report(const char* text, int type, void* widget)
{
    if (vekApp) {
        vekApp->PopupMessage(text, static_cast<Widget>(widget), static_cast<unsigned char>(type));
        return;
    }
    std::fprintf(stderr, "%s\n", text ? text : "");
    std::fflush(stderr);
}
