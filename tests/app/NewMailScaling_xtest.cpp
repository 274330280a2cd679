// One message arriving in a large in-box: the main window's new-mail
// handling (the filing rules, the title's counts, the icon) does the same
// work whatever the in-box already holds.
// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "tests/support/MailAppFixture.h"
#include "tests/support/WorkGrowth.h"

#include <fstream>

namespace {

// Messages first to first + count - 1; every tenth is unread, the rest read.
std::string Messages(int first, int count)
{
    std::string text;
    for (int n = first; n < first + count; ++n) {
        std::string message = SpoolMsg(n, "sender@example.org", "report");
        if (n % 10)
            message.insert(message.find("\n\n") + 1, "Status: RO\n");
        text += message;
    }
    return text;
}

class NewMailScalingTest : public MailAppFixture {
protected:
    NewMailScalingTest() : MailAppFixture("newmailscaling") {}

    void Deliver(const std::string& text)
    {
        std::ofstream(Path("spool"), std::ios::binary | std::ios::app) << text;
    }

    // The work of the main window's handling of one arrival, after the
    // in-box read it.
    WorkCountsT Arrival(int n)
    {
        WorkCountsT counts;
        Deliver(SpoolMsg(n, "new@example.org", "arrival"));
        FolderC* inBox = app->InBox();
        unsigned before = inBox->MsgCount();
        EXPECT_TRUE(inBox->NewMail());
        EXPECT_EQ(inBox->MsgCount(), before + 1);
        CountStoreWork(counts, "new-mail handling", [&] {
            win->NewMail(inBox);
            Settle();
        });
        return counts;
    }
};

TEST_F(NewMailScalingTest, AnArrivalCostsNoMoreInATenTimesLargerInBox)
{
    Start(Messages(1, 2000), "Quorvel*checkInterval:\t0\n"
                             "Quorvel*automaticFilingRules:\tSubject: never-sent\t:: " +
                                 Path("filed") + ";\n");
    ASSERT_EQ(app->InBox()->MsgCount(), 2000u);
    // The first arrival offers the whole in-box to the rules, once.
    Arrival(2001);
    WorkCountsT small = Arrival(2002);
    Deliver(Messages(2003, 18000));
    app->CheckMailNow();
    Settle();
    ASSERT_EQ(app->InBox()->MsgCount(), 20002u);
    WorkCountsT large = Arrival(20003);
    ExpectGrowthAtMost(small, large, 2);
    // The new message was offered to the rules and stays, unread.
    MsgC* last = InBoxMsg(app->InBox()->MsgCount() - 1);
    EXPECT_FALSE(last->IsDeleted());
    EXPECT_EQ(app->InBox()->NewMsgCount(), 2000 / 10 + 18000 / 10 + 3);
}

}  // namespace
