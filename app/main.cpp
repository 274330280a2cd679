// The program's entry: the version option, the out-of-memory handler, the
// name patterns and the expansion set-up, the answers to the lower layers'
// questions, then the application object and the event loop, which ends
// only through the orderly exit.
#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "app/OutOfMemory.h"
#include "foundation/Trace.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ShellExpand.h"
#include "toolkit/HelpC.h"

#include <cstdio>
#include <cstring>

static const char* const versionText = "1.3.3-990123-linux";

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "-v") == 0) {
        std::printf("%s\n", versionText);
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
