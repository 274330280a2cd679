/*
 * Answers a failed operator new by giving back a block set aside earlier, telling the user through
 * a dialog or the error stream, and exiting. Installing must come first, or there is no block to
 * give back.
 */
#include "app/OutOfMemory.h"

#include "shell/VekAppC.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <unistd.h>

static const char* const outOfMemoryText =
    "The application has run out of memory\nand cannot continue";

// Enough for the message dialog and its strings.
static const size_t reserveSize = 256 * 1024;
static char* reserve = nullptr;
static bool handling = false;

void InstallOutOfMemoryHandler()
{
    // A repeated call keeps the first block instead of leaking it.
    if (!reserve)
        reserve = static_cast<char*>(std::malloc(reserveSize));
    std::set_new_handler(OutOfMemory);
}

static void WriteError()
{
    static const char newline = '\n';
    ssize_t ignored = write(STDERR_FILENO, outOfMemoryText, __builtin_strlen(outOfMemoryText));
    ignored = write(STDERR_FILENO, &newline, 1);
    (void)ignored;
}

void OutOfMemory()
{
    // Entered again, so even the notice ran out of memory. Neither write nor _exit needs the heap,
    // and _exit runs no exit handlers that might allocate.
    if (handling) {
        WriteError();
        _exit(1);
    }
    handling = true;
    std::free(reserve);
    reserve = nullptr;
    if (vekApp && vekApp->DisplayOpen())
        vekApp->PopupMessage(outOfMemoryText, XmDIALOG_ERROR);
    else
        WriteError();
    std::exit(1);
}
