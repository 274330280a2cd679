// The real program's application, made as its main() makes it, for the
// benchmarks that measure what a user's action costs in the running program.
#ifndef QRV_BENCH_REALMAILAPP_H
#define QRV_BENCH_REALMAILAPP_H

#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "toolkit/HelpC.h"

#include <X11/Intrinsic.h>

// The help, the hosts and the application on the display DISPLAY names,
// with the surroundings the environment gives.
inline MailAppC* StartRealMailApp()
{
    InstallHelp();
    static char name[] = "quorvel";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    new AppHostsC;
    return new MailAppC(argc, argv, "quorvel", "Quorvel");
}

// Handles every event there is and what those events bring, rounds times
// over: the server's answers to one round's requests may bring more.
inline void SettleRealMailApp(MailAppC* app, int rounds = 1)
{
    for (int round = 0; round < rounds; ++round) {
        XSync(app->display, False);
        while (XtAppPending(app->context)) {
            XtAppProcessEvent(app->context, XtIMAll);
            XSync(app->display, False);
        }
    }
}

#endif
