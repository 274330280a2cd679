// The user's own addresses made from the login name, the host and the mail
// domain: none ends in "@" whatever is missing, and each counts as the
// user's own.
#include <gtest/gtest.h>

#include "content/AddressC.h"
#include "content/MailIdentityC.h"

#include <string>

namespace {

std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

TEST(MailIdentity, AddressesTakeTheNextSiteThereIs)
{
    const struct {
        const char* host;
        const char* domain;
        const char* atHost;
        const char* atDomain;
        const char* atHostDomain;
    } cases[] = {
        {"box", "example.org", "kim@box", "kim@example.org", "kim@box.example.org"},
        {"vm", "", "kim@vm", "kim@vm", "kim@vm"},
        {"", "example.org", "kim@localhost", "kim@example.org", "kim@example.org"},
        {"", "", "kim@localhost", "kim@localhost", "kim@localhost"},
    };
    for (const auto& c : cases) {
        SetMailIdentity("kim", "Kim Lee", c.host, c.domain);
        const MailIdentityC& me = TheMailIdentity();
        EXPECT_EQ(Str(me.userAtHost), c.atHost) << c.host << "|" << c.domain;
        EXPECT_EQ(Str(me.userAtDomain), c.atDomain) << c.host << "|" << c.domain;
        EXPECT_EQ(Str(me.userAtHostDomain), c.atHostDomain) << c.host << "|" << c.domain;
        EXPECT_EQ(Str(OwnAddress()), c.atDomain) << c.host << "|" << c.domain;
        for (const char* mine : {c.atHost, c.atDomain, c.atHostDomain})
            EXPECT_TRUE(IsMyAddress(CharSpanC(mine))) << mine;
        EXPECT_FALSE(IsMyAddress(CharSpanC("kim@")));
    }
    TheMailIdentity() = MailIdentityC();
}

}  // namespace
