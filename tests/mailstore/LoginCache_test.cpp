/*
 * Checks the store that keeps one login per host for the whole process. GetLogin takes neither a
 * cache nor an asker as argument, so the tests work on shared state: a local TestAsker hands out
 * scripted logins in order and records the hosts it was asked about. That record tells a cached
 * answer from a fresh question. Hosts that got a login are forgotten again at the end, except in
 * the forked child, whose memory goes with it.
 */
#include "mailstore/LoginCache.h"

#include "ImapPeers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static std::string Str(const StringC& s)
{
    return std::string(s.data ? s.data : "", s.length);
}

TEST(LoginCache, AsksOncePerHostUntilForgotten)
{
    TestAsker asker;
    asker.logins = {{"ann", "one"}, {"bob", "two"}, {"ann", "three"}};
    StringC user, password;
    ASSERT_TRUE(GetLogin("alpha", user, password));
    EXPECT_EQ(Str(user), "ann");
    EXPECT_EQ(Str(password), "one");
    ASSERT_TRUE(GetLogin("beta", user, password));
    EXPECT_EQ(Str(user), "bob");
    ASSERT_TRUE(GetLogin("alpha", user, password));
    EXPECT_EQ(Str(password), "one");
    EXPECT_EQ(asker.loginHosts, (std::vector<std::string>{"alpha", "beta"}));

    ForgetLogin("alpha");
    ASSERT_TRUE(GetLogin("alpha", user, password));
    EXPECT_EQ(Str(password), "three");
    ASSERT_TRUE(GetLogin("beta", user, password));
    EXPECT_EQ(Str(password), "two");
    EXPECT_EQ(asker.loginHosts.size(), 3u);

    // Host names compare byte for byte.
    EXPECT_FALSE(GetLogin("ALPHA", user, password));
    // The three scripted logins are used up by now, so the refusal above also shows that alpha's
    // entry did not answer for ALPHA.
    ForgetLogin("alpha");
    ForgetLogin("beta");
}

TEST(LoginCache, CancelCachesNothing)
{
    TestAsker asker;
    StringC user, password;
    EXPECT_FALSE(GetLogin("gamma", user, password));
    asker.logins = {{"cy", "pw"}};
    EXPECT_TRUE(GetLogin("gamma", user, password));
    // Two questions for one host: the failed first one left no entry behind.
    EXPECT_EQ(asker.loginHosts.size(), 2u);
    ForgetLogin("gamma");
    ForgetLogin("never-asked");
}

TEST(LoginCache, ClearedSecretsLeaveNoBytes)
{
    StringC secret("hunter2");
    // Pointer and capacity are taken first, because the loop checks the whole buffer, not just the
    // seven characters of the secret.
    const char* bytes = secret.data;
    unsigned capacity = secret.capacity;
    ClearSecret(secret);
    EXPECT_EQ(secret.length, 0u);
    ASSERT_EQ(secret.data, bytes);
    for (unsigned i = 0; i < capacity; i++)
        EXPECT_EQ(bytes[i], 0);
}

// A core would hold the cached password in the clear: once one is held,
// none is written.  In a child, whose limits the test may change.
TEST(LoginCache, NoCoreOnceASecretIsHeld)
{
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &limit), 0);
    if (limit.rlim_max == 0)
        GTEST_SKIP() << "cores are off for this process already";
    pid_t child = fork();
    if (child == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_CORE, &limit);
        TestAsker asker;
        asker.logins = {{"ann", "secret"}};
        StringC user, password;
        bool cached = GetLogin("delta", user, password);
        getrlimit(RLIMIT_CORE, &limit);
        // _exit keeps the child from running the parent's exit handlers and remaining tests.
        _exit(!cached ? 2 : limit.rlim_cur == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a core would still be written";
}
