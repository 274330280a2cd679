// The alerts of a reply or a connect, gathered into one message.
#include "mailstore/ImapAlertsC.h"

#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One alert that came without TLS is enough for the second heading, even when the others in the
// same message came over TLS.
const std::string says = "The IMAP server on host h says:\n\n";
const std::string unverified =
    "Unverified: the connection to the IMAP server on host h\n"
    "is not encrypted, so anyone on the way could have written this.\nThe server says:\n\n";

std::vector<std::pair<std::string, bool>> Numbered(int count)
{
    std::vector<std::pair<std::string, bool>> replies;
    for (int n = 1; n <= count; n++)
        replies.push_back({"* OK [ALERT] " + std::to_string(n), true});
    return replies;
}

// The numbers are joined without a line end after the last, so Lines(3) gives "1\n2\n3" and the
// expected count of further alerts can follow directly.
std::string Lines(int count)
{
    std::string lines;
    for (int n = 1; n <= count; n++)
        lines += (n > 1 ? "\n" : "") + std::to_string(n);
    return lines;
}

TEST(ImapAlerts, GatheredIntoOneMessage)
{
    // Cut before the two bytes of an "é" that would straddle the limit.
    const std::string longAlert = std::string(ImapAlertsC::maxShownLength - 1, 'a') + "\xc3\xa9z";
    // With maxShown + 5 numbered alerts the first maxShown appear and the other 5 are only
    // counted. The long alert has maxShownLength - 1 letters, then the bytes c3 a9: a cut at
    // exactly maxShownLength would keep c3 alone, so both bytes go and "..." follows the letters.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, bool>> replies;  // and whether over TLS
        std::string shown;                                  // empty: nothing
    } cases[] = {
        {"no alert", {{"* OK fine", true}, {"* 3 EXISTS", false}, {"OK [ALERT] tagged", true}}, ""},
        {"over TLS",
         {{"* OK [ALERT] Down at five", true}, {"* 1 EXISTS", true}, {"* NO [ALERT] Quota", true}},
         says + "Down at five\nQuota"},
        {"one without TLS",
         {{"* OK [ALERT] Down at five", true}, {"* BAD [ALERT] Quota", false}},
         unverified + "Down at five\nQuota"},
        {"more than are shown", Numbered(ImapAlertsC::maxShown + 5),
         says + Lines(ImapAlertsC::maxShown) + "\n\n(and 5 more alerts)"},
        // RFC 3501, 7.1: the tagged reply of a command may carry one too.
        {"tagged",
         {{"QRV7 OK [ALERT] Password expires soon", true}},
         says + "Password expires soon"},
        {"turning the text",
         {{"* NO [ALERT] a\xe2\x81\xa7"
           "b\xe2\x81\xa9\xd8\x9c \xc3\xa9",
           true}},
         says + "a<U+2067>b<U+2069><U+061C> \xc3\xa9"},
        {"a long one",
         {{"* OK [ALERT] " + longAlert, true}},
         says + std::string(ImapAlertsC::maxShownLength - 1, 'a') + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CapturingReporter reporter;
        ImapAlertsC alerts;
        unsigned taken = 0;
        for (const auto& reply : c.replies)
            taken += alerts.Take(reply.first.c_str(), reply.second);
        // The results of Take are summed over the case, so one reply that counts as an alert is
        // enough, while a case that shows nothing must have had every reply turned down.
        EXPECT_EQ(taken > 0, !c.shown.empty());
        alerts.Show("h");
        // The second call must add nothing: the check for exactly one entry below holds only if
        // the first Show used up the gathered alerts.
        alerts.Show("h");
        if (c.shown.empty()) {
            EXPECT_TRUE(reporter.Entries().empty());
            continue;
        }
        ASSERT_EQ(reporter.Entries().size(), 1u);
        EXPECT_EQ(reporter.Entries()[0].text, c.shown);
        EXPECT_EQ(reporter.Entries()[0].type, WARNING_MESSAGE);
    }
}

}  // namespace
