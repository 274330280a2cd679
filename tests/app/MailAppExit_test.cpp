// What each way of leaving does with changed folders.
#include <gtest/gtest.h>

#include "app/MailAppC.h"

#include <csignal>

namespace {

TEST(MailAppExit, SavingByKindAndSignal)
{
    // Quit saves nothing, even on a hang-up. For Exit the signal decides: with none (0) the user
    // is asked first, SIGHUP and SIGPIPE save without asking, and SIGINT and SIGTERM save nothing.
    const struct {
        ExitKind kind;
        int signal;
        ExitSaving saving;
    } cases[] = {
        {ExitKind::Quit, 0, ExitSaving::Nothing},
        {ExitKind::Quit, SIGHUP, ExitSaving::Nothing},
        {ExitKind::Exit, 0, ExitSaving::AfterQuery},
        {ExitKind::Exit, SIGHUP, ExitSaving::Unasked},
        {ExitKind::Exit, SIGPIPE, ExitSaving::Unasked},
        {ExitKind::Exit, SIGINT, ExitSaving::Nothing},
        {ExitKind::Exit, SIGTERM, ExitSaving::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailAppC::SavingFor(c.kind, c.signal), c.saving) << c.signal;
}

}  // namespace
