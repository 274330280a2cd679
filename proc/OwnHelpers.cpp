#include "proc/OwnHelpers.h"

#include "foundation/ProgramFolder.h"

#include <cstdlib>
#include <unistd.h>

// The search path execvp uses when PATH is unset.
static StringC DefaultPath()
{
    char buffer[256];
    size_t length = confstr(_CS_PATH, buffer, sizeof buffer);
    return length > 0 && length <= sizeof buffer ? StringC(buffer) : StringC("/bin:/usr/bin");
}

void PutOwnHelpersFirstOnPath()
{
    StringC folder = FolderBesideProgram(QRV_HELPERS_FROM_BIN);
    if (folder.length == 0)
        return;
    const char* path = std::getenv("PATH");
    StringC rest = path ? StringC(path) : DefaultPath();
    StringC first = folder + ":" + rest;
    setenv("PATH", first.data, 1);
}
