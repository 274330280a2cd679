// Who and where the user is, from every combination of sources that
// matters: the environment, the password entry, the host's names and the
// resolver file.
#include <gtest/gtest.h>

#include "app/UserIdentity.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Feeds FindUserIdentity made-up sources and checks the user id, name, host and domain it picks,
// so the order of preference can be tested without touching the real account or host. Sources
// fills in a full set that each test then alters. The two files it may read are given as paths,
// and the tests that need one write a temporary file; the text parsers behind them are also called
// directly with strings.
struct IdentityCase {
    const char* what;
    IdentitySourcesC sources;
    const char* userId;
    const char* userName;
    const char* host;
    const char* domain;
};

IdentitySourcesC Sources(const char* logname, const char* user, const char* name, bool entry,
                         const char* hostName, const char* official, const char* domainName)
{
    IdentitySourcesC s;
    s.logname = logname;
    s.user = user;
    s.name = name;
    // When false, the login and full name below must be ignored although they are filled in, as
    // the "nothing at all" case expects.
    s.hasPasswordEntry = entry;
    s.passwordLogin = "pwlogin";
    // The full name ends at the first comma, so this entry gives "Pat Wood".
    s.passwordGecos = "Pat Wood,Room 12,555";
    s.loginName = nullptr;
    s.hostName = hostName;
    s.officialHostName = official;
    s.domainName = domainName;
    // Paths that do not exist keep the test machine's own resolver and mail-name files from
    // deciding a result.
    s.resolvConf = "/nonexistent/resolv.conf";
    s.mailNameFile = "/nonexistent/mailname";
    return s;
}

TEST(UserIdentity, TableOfSources)
{
    // The official name wins over the plain one and is cut at its first dot:
    // "box.mail.example.org" gives host "box" and domain "mail.example.org", and the system's
    // domain name is not used. In ".hidden" the only dot comes first, so the whole stays the host.
    const IdentityCase cases[] = {
        {"LOGNAME first", Sources("ln", "us", nullptr, true, "box", nullptr, "corp.example"), "ln",
         "Pat Wood", "box", "corp.example"},
        {"USER without LOGNAME", Sources(nullptr, "us", "Given Name", true, "box", nullptr, "d"),
         "us", "Given Name", "box", "d"},
        {"password entry", Sources(nullptr, nullptr, nullptr, true, "box", nullptr, "d"), "pwlogin",
         "Pat Wood", "box", "d"},
        {"nothing at all", Sources(nullptr, nullptr, nullptr, false, nullptr, nullptr, nullptr),
         "Unknown", "Unknown", "", ""},
        {"official name split at its first dot",
         Sources("ln", nullptr, nullptr, true, "box", "box.mail.example.org", "ignored"), "ln",
         "Pat Wood", "box", "mail.example.org"},
        {"plain host name when the lookup fails",
         Sources("ln", nullptr, nullptr, true, "box.example.net", nullptr, nullptr), "ln",
         "Pat Wood", "box", "example.net"},
        {"a leading dot does not split",
         Sources("ln", nullptr, nullptr, true, ".hidden", nullptr, "dom.example"), "ln", "Pat Wood",
         ".hidden", "dom.example"},
    };
    for (const IdentityCase& c : cases) {
        UserIdentityC identity = FindUserIdentity(c.sources);
        EXPECT_STREQ(identity.userId.data, c.userId) << c.what;
        EXPECT_STREQ(identity.userName.data, c.userName) << c.what;
        // An empty StringC may hold a null pointer, which EXPECT_STREQ would not accept as equal
        // to "".
        EXPECT_STREQ(identity.host.data ? identity.host.data : "", c.host) << c.what;
        EXPECT_STREQ(identity.domain.data ? identity.domain.data : "", c.domain) << c.what;
    }
}

TEST(UserIdentity, NoLoginNameFallsBackToTheSystemsLogin)
{
    IdentitySourcesC s = Sources(nullptr, nullptr, nullptr, false, nullptr, nullptr, nullptr);
    // With neither variable set and no password entry, this is the last source before "Unknown".
    s.loginName = "console";
    EXPECT_STREQ(FindUserIdentity(s).userId.data, "console");
}

TEST(UserIdentity, ResolverFileGivesTheDomainForNoneOrEmpty)
{
    char path[] = "/tmp/resolv.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the domain line counts. Its two blanks are skipped, the backslash is dropped and the
    // value ends at the next blank, so "lab.example\.net more" gives "lab.example.net".
    const std::string text = "nameserver 10.0.0.1\ndomain  lab.example\\.net more\nsearch x\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    // "(none)" is recognised in either case and treated like an empty name, which sends the search
    // on to the resolver file.
    for (const char* domainName : {"(none)", "(NONE)", ""}) {
        IdentitySourcesC s = Sources("ln", nullptr, nullptr, true, "box", nullptr, domainName);
        s.resolvConf = path;
        EXPECT_STREQ(FindUserIdentity(s).domain.data, "lab.example.net") << domainName;
    }
    // "(none)" is no domain: the user's address falls back to the host.
    IdentitySourcesC missing = Sources("ln", nullptr, nullptr, true, "box", nullptr, "(none)");
    // The resolver path is again one that does not exist, so no source is left and the domain
    // stays empty.
    EXPECT_EQ(FindUserIdentity(missing).domain.length, 0u);
    unlink(path);
}

// Where the host name has no domain, the system's mail name gives it,
// before the system's domain name and the resolver file.
TEST(UserIdentity, MailNameFileGivesTheDomainOfAHostWithout)
{
    char path[] = "/tmp/mailname.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string text = "mail.example.org\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    // Each case offers several sources at once, and the expected domain shows which one wins.
    // "box.corp.example" carries its own domain and beats the file, while "vm" has none and takes
    // "mail.example.org" even with "nis.example" on offer.
    const struct {
        const char* what;
        const char* hostName;
        const char* official;
        const char* domainName;
        const char* mailName;
        const char* domain;
    } cases[] = {
        {"no domain in the host name", "vm", nullptr, "(none)", path, "mail.example.org"},
        {"before the system's domain name", "vm", nullptr, "nis.example", path,
         "mail.example.org"},
        {"the host's own domain first", "box", "box.corp.example", nullptr, path, "corp.example"},
        {"no mail-name file", "vm", nullptr, "nis.example", "/nonexistent/mailname",
         "nis.example"},
    };
    for (const auto& c : cases) {
        IdentitySourcesC s =
            Sources("ln", nullptr, nullptr, true, c.hostName, c.official, c.domainName);
        s.mailNameFile = c.mailName;
        EXPECT_STREQ(FindUserIdentity(s).domain.data, c.domain) << c.what;
    }
    // Removed only after the loop, as the cases read the file afresh each time.
    unlink(path);

    // MailNameDomain takes the file's text, not its path. Leading blanks are skipped and the first
    // word is kept, so "  spaced.example  more" gives "spaced.example"; a blank line or no text
    // gives no domain.
    for (const auto& line : {std::make_pair("example.net\n", "example.net"),
                             std::make_pair("  spaced.example  more\n", "spaced.example"),
                             std::make_pair("\n", ""), std::make_pair("", "")}) {
        StringC domain = MailNameDomain(line.first);
        EXPECT_STREQ(domain.data ? domain.data : "", line.second) << line.first;
    }
}

TEST(UserIdentity, ResolverDomainLines)
{
    // The keyword must begin its line and be a whole word followed by a blank or tab, so "domainx"
    // and a commented line give nothing. Earlier lines are passed over, and the last line needs no
    // newline.
    const struct {
        const char* text;
        const char* domain;
    } cases[] = {
        {"domain first.example\n", "first.example"},
        {"domain\tTab.example", "Tab.example"},
        {"search a\ndomain second.example\n", "second.example"},
        {"domainx not.this\n", ""},
        {"# domain commented\n", ""},
        {"domain\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ResolverDomain(c.text).data ? ResolverDomain(c.text).data : "", c.domain)
            << c.text;
}

}  // namespace
