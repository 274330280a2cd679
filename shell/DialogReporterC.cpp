/*
 * Tries the message dialog first and writes to stderr only when PopupMessage returns false.
 */
#include "shell/DialogReporterC.h"

#include "shell/ShellServicesC.h"

#include <cstdio>

void DialogReporterC::Report(const char* text, int type, void* widget)
{
    if (ShellServices().PopupMessage(text, static_cast<Widget>(widget),
                                     static_cast<unsigned char>(type)))
        return;
    // Null text becomes an empty line.
    std::fprintf(stderr, "%s\n", text ? text : "");
    std::fflush(stderr);
}
