// The web-browser command: URLs full of shell syntax reach a recorder
// script as exactly one unchanged argument under each kind of template,
// nothing in them runs, and unfollowable text is refused.
#include <gtest/gtest.h>

#include "proc/ExecuteCommand.h"
#include "richtext/BrowserCommand.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempDirTest.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds commands with BrowserCommand and checks them in two ways. One test runs each command
// through ExecuteCommand and compares what a small shell script, written afresh by SetUp, saved
// about its arguments. The other runs nothing and compares only the command text or the refusal.
class BrowserCommandTest : public TempDirTest {
protected:
    BrowserCommandTest() : TempDirTest("browser") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        // The script writes under a temporary name and then renames it, so the .out file is
        // complete once it exists; Run polls for existence alone and could otherwise read half a
        // result.
        recorder = Write("rec", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out.tmp\" && mv "
                                "\"$0.out.tmp\" \"$0.out\"\n");
        chmod(recorder.c_str(), 0755);
    }

    // What the recorder received ("count|first argument"), waiting for the
    // background run.
    std::string Run(const std::string& command)
    {
        // A result left by the previous command would end the wait at once and be read as this
        // one's.
        unlink((recorder + ".out").c_str());
        EXPECT_EQ(ExecuteCommand(command.c_str()), 0);
        StepUntil([this] { return access((recorder + ".out").c_str(), F_OK) == 0; },
                  [] { usleep(10000); });
        return Read(recorder + ".out");
    }

    std::string recorder;
};

TEST_F(BrowserCommandTest, HostileUrlsArriveUnchangedAsOneArgument)
{
    // An injected touch would create this file. The URLs spell the space as ${IFS} because
    // BrowserCommand refuses a URL with a real space in it.
    std::string mark = Path("MARK");
    const std::string urls[] = {
        "http://a.example/x'y\"z",
        "http://a.example/;touch${IFS}" + mark,
        "http://a.example/$(touch${IFS}" + mark + ")",
        "http://a.example/`touch${IFS}" + mark + "`",
        "http://a.example/a|touch${IFS}" + mark,
        "http://a.example/?a=1&b=2&&touch${IFS}" + mark,
        "http://a.example/back\\slash\\'\\\"",
        "mailto:x@y.example?subject=%s%%s",
    };
    const struct {
        const char* before;
        const char* after;
    } templates[] = {{" ", ""}, {" '", "'"}, {" \"", "\""}, {" 'openURL(", ")'"}};
    for (const auto& t : templates) {
        std::string templ = recorder + t.before + "%s" + t.after;
        for (const std::string& url : urls) {
            StringC command;
            ASSERT_TRUE(BrowserCommand(templ.c_str(), url.c_str(), command)) << templ << " " << url;
            std::string expected = url;
            if (std::string(t.before) == " 'openURL(")
                expected = "openURL(" + url + ")";
            EXPECT_EQ(Run(command.data), "1|" + expected) << command.data;
            EXPECT_NE(access(mark.c_str(), F_OK), 0) << command.data;
        }
    }
}

TEST_F(BrowserCommandTest, BackgroundAndRefusals)
{
    StringC command;
    // Outer blanks are dropped from both template and URL, and a trailing "&" is kept, not
    // doubled; the next template has none and gains one.
    ASSERT_TRUE(BrowserCommand("  browser %s &  ", "  http://a.example/  ", command));
    EXPECT_STREQ(command.data, "browser 'http://a.example/' &");
    ASSERT_TRUE(BrowserCommand("browser %s", "http://a.example/", command));
    EXPECT_STREQ(command.data, "browser 'http://a.example/' &");
    for (const char* bad : {"-http://a.example/", "http://a.example/\nrm", "http://a b", "ftp:\x7f",
                            "javascript:x", "notes about http://a.example/"}) {
        EXPECT_FALSE(BrowserCommand("browser %s", bad, command)) << bad;
    }
    // Read twice by an inner shell: only text that means itself goes in.
    EXPECT_FALSE(BrowserCommand("sh -c 'browser %s'", "http://a.example/?a=1&b", command));
    // The same template is accepted once the URL has no "?" or "&", so the refusal above hangs on
    // the URL's characters.
    EXPECT_TRUE(BrowserCommand("sh -c 'browser %s'", "http://a.example/a", command));
}

}  // namespace
