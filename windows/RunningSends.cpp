/*
 * Settles what happens to unfinished deliveries when the program exits. SettleRunningSends decides
 * whether the exit goes on, waits or is called off; when it sets leave, LeaveRunningSends has the
 * messages kept and reports the outcome on stderr.
 */
#include "windows/RunningSends.h"

#include "compose/Delivery.h"
#include "compose/SendSettingsC.h"
#include "shell/ModalQuery.h"
#include "windows/SendQuestions.h"
#include "windows/SendWinHostC.h"
#include "shell/VekShellC.h"

#include <cstdio>

namespace {

bool NoneGoesOn(void*)
{
    return DeliveriesGoingOn() == 0;
}

}  // namespace

bool SettleRunningSends(bool forced, VekShellC* over, bool& leave)
{
    leave = false;
    if (DeliveriesGoingOn() == 0)
        return true;
    // Without a shell there is nothing to put the question over, so the exit counts as forced.
    if (forced || !over) {
        leave = true;
        return true;
    }
    switch (AskSendQuestion(SendQuestion::LeaveSending, over->Shell())) {
    case QUERY_OK: {
        SendWinHostC host(over, [] { return nullptr; });
        // The result of the wait decides the exit; leave stays false.
        return host.WaitWorking("Waiting for the messages being sent...", NoneGoesOn, nullptr);
    }
    case QUERY_NO:
        leave = true;
        return true;
    // Any other answer keeps the program running.
    default:
        return false;
    }
}

void LeaveRunningSends()
{
    StringC trouble;
    int kept = LeaveRunningDeliveries(trouble);
    if (kept > 0)
        std::fprintf(stderr,
                     "%d message%s still being sent kept in the dead-letter file \"%s\"; "
                     "%s may be delivered all the same.\n",
                     kept, kept == 1 ? "" : "s", TheSendSettings().deadLetterFile.data,
                     kept == 1 ? "it" : "they");
    // Separate from the count above, so both reports can appear in one exit.
    if (trouble.length)
        std::fprintf(stderr,
                     "Messages still being sent could not be kept in the dead-letter file; "
                     "they are in %s.\n",
                     trouble.data);
    std::fflush(stderr);
}
