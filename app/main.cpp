// The program's entry: the version and help options, the out-of-memory
// handler, the name patterns and the expansion set-up, the answers to the
// lower layers' questions, then the application object and the event loop,
// which ends only through the orderly exit.
#include "app/AppHostsC.h"
#include "app/CommandLine.h"
#include "app/MailAppC.h"
#include "app/OutOfMemory.h"
#include "foundation/Trace.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ShellExpand.h"
#include "toolkit/HelpC.h"

#include <cstdio>
#include <cstring>

static const char* const versionText = "1.3.3-990123-linux";

// Only as the first word, before anything else is looked at.
static bool AsksForVersion(const char* first)
{
    return std::strcmp(first, "-v") == 0 || std::strcmp(first, "--version") == 0;
}

// Asked for anywhere on the command line, as no folder name begins with "-".
static bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-help") == 0 || std::strcmp(argv[i], "--help") == 0)
            return true;
    }
    return false;
}

int main(int argc, char** argv)
{
    if (argc > 1 && AsksForVersion(argv[1])) {
        std::printf("%s\n", versionText);
        return 0;
    }
    if (AsksForHelp(argc, argv)) {
        std::fputs(usageText, stdout);
        return 0;
    }
    InstallOutOfMemoryHandler();
    InitImapNames();
    InitShellExpand();
    InstallHelp();
    // The adapters live as long as the process.
    new AppHostsC;
    auto* app = new MailAppC(argc, argv, "quorvel", "Quorvel");
    Trace(1, "MainLoop");
    app->MainLoop();
    return 0;
}
