// Mailcap files: entry parsing, logical lines, the search path, lookup
// order and tests, re-reading, and command expansion with hostile values
// run through real shells.
#include "content/Mailcap.h"

#include "foundation/proc/SafeSystem.h"
#include "content/MailcapC.h"
#include "content/MailcapFileC.h"
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/ShellQuote.h"
#include "tests/content/CoderFiles.h"
#include "tests/support/CapturingReporter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

class Mailcap : public CoderFiles {
protected:
    void SetUp() override
    {
        CoderFiles::SetUp();
        setenv("HOME", dir.c_str(), 1);
        setenv("SHELL", "/bin/sh", 1);
        unsetenv("MAILCAPS");
    }
    void TearDown() override
    {
        unsetenv("MAILCAPS");
        InitMailcap();
        CoderFiles::TearDown();
    }
    // The view command of the entry found, or "(none)".
    static std::string View(const char* type, const char* subtype)
    {
        MailcapC* entry = FindMailcapType(type, subtype, nullptr);
        return entry ? Str(entry->viewCommand) : "(none)";
    }
};

TEST_F(Mailcap, EntryFields)
{
    struct Case {
        const char* line;
        const char* type;
        const char* subtype;
        const char* view;
        const char* test;
        const char* print;
        bool needsTerminal;
        bool copiousOutput;
        bool isText;
    } cases[] = {
        {"text/plain; less; needsterminal", "text", "plain", "less", "", "", true, false, true},
        {"TEXT/html ; \"lynx -dump %s\" ; copiousoutput ; print=\"lpr %s\"", "TEXT", "html",
         "lynx -dump %s", "", "lpr %s", false, true, true},
        {"image/*; xv %s; Test=test -n \"$DISPLAY\"", "image", "*", "xv %s", "test -n \"$DISPLAY\"", "", false,
         false, false},
        {"audio; play %s", "audio", "*", "play %s", "", "", false, false, false},
        {"application/x-a; echo a\\;b; PRINT= lp ; print=lpr", "application", "x-a", "echo a\\;b", "", "lpr",
         false, false, false},
        {"image/gif", "image", "gif", "", "", "", false, false, false},
        {"/; x", "*", "*", "x", "", "", false, false, false},
        {";;; message/rfc822 ;; cat ; unknown=1; needsterminalplease", "message", "rfc822", "cat", "", "", true,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MailcapC entry(c.line);
        EXPECT_EQ(Str(entry.type), c.type);
        EXPECT_EQ(Str(entry.subtype), c.subtype);
        EXPECT_EQ(Str(entry.viewCommand), c.view);
        EXPECT_EQ(Str(entry.test), c.test);
        EXPECT_EQ(Str(entry.print), c.print);
        EXPECT_EQ(entry.needsTerminal, c.needsTerminal);
        EXPECT_EQ(entry.copiousOutput, c.copiousOutput);
        EXPECT_EQ(entry.isText, c.isText);
    }
    MailcapC described("video/mpeg; mpv %s; description=\"A film; or not\"; x11-bitmap=/b.xbm; edit=e; "
                       "compose=c %s; composetyped=ct %s");
    EXPECT_EQ(Str(described.description), "\"A film");
    EXPECT_EQ(Str(described.x11Bitmap), "/b.xbm");
    EXPECT_EQ(Str(described.edit), "e");
    EXPECT_EQ(Str(described.compose), "c %s");
    EXPECT_EQ(Str(described.composeTyped), "ct %s");
}

TEST_F(Mailcap, LogicalLines)
{
    std::string text = "\n# comment \\\n  still comment\n\ntext/plain; more \\\n  -s\nimage/gif; xv\\\\\n"
                       "last; no newline";
    std::vector<std::string> lines;
    unsigned pos = 0;
    StringC line;
    while (ReadMailcapLine(Span(text), pos, line)) lines.push_back(Str(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"text/plain; more   -s", "image/gif; xv\\last; no newline"}));
}

TEST_F(Mailcap, LookupOrderWithinAndAcrossFiles)
{
    Write("first", "image/*; any-image\n"
                   "*/*; anything\n"
                   "image/gif; gif-viewer\n"
                   "Image/jpeg; jpeg-never; test=false\n"
                   "image/jpeg; never-tested-first; test=exit 1\n"
                   "audio/basic; play; test=test %t = audio/basic\n");
    Write("second", "text/plain; second-text\nimage/gif; second-gif\n");
    setenv("MAILCAPS", (Path("first") + ":" + Path("missing") + "::" + Path("second")).c_str(), 1);
    EXPECT_EQ(InitMailcap(), 0);

    EXPECT_EQ(View("image", "gif"), "gif-viewer");
    EXPECT_EQ(View("IMAGE", "GIF"), "gif-viewer");
    EXPECT_EQ(View("image", "jpeg"), "any-image");     // both jpeg entries fail their tests
    EXPECT_EQ(View("text", "plain"), "anything");      // the earlier file wins, even by "*/*"
    EXPECT_EQ(View("audio", "basic"), "play");
    EXPECT_EQ(View("video", "mpeg"), "anything");

    int files = 0;
    for (MailcapFileC* file = MailcapFiles(); file; file = file->next) files++;
    EXPECT_EQ(files, 2);
    std::vector<std::string> order;
    for (unsigned i = 0; i < MailcapFiles()->entries.count; i++)
        order.push_back(Str(MailcapFiles()->entries[i]->typeText));
    EXPECT_EQ(order, (std::vector<std::string>{"Image/jpeg", "audio/basic", "image/gif", "image/jpeg", "image/*",
                                               "*/*"}));
}

TEST_F(Mailcap, DefaultPathStartsAtHome)
{
    Write(".mailcap", "x-qrv/home; from-home\n");
    InitMailcap();
    ASSERT_NE(MailcapFiles(), nullptr);
    EXPECT_EQ(Str(MailcapFiles()->name), Path(".mailcap"));
    EXPECT_EQ(View("x-qrv", "home"), "from-home");
}

TEST_F(Mailcap, NothingReadableIsReported)
{
    setenv("MAILCAPS", (Path("none") + ":" + dir).c_str(), 1);
    EXPECT_NE(InitMailcap(), 0);
    EXPECT_EQ(MailcapFiles(), nullptr);
    setenv("MAILCAPS", "", 1);
    EXPECT_EQ(InitMailcap(), ENOENT);
}

TEST_F(Mailcap, ChangedAppearedAndRemovedFilesAreReadAgain)
{
    Write("a", "text/plain; one\n");
    setenv("MAILCAPS", (Path("a") + ":" + Path("b")).c_str(), 1);
    InitMailcap();
    EXPECT_EQ(View("text", "plain"), "one");
    std::ofstream(Path("a")) << "text/plain; two\n";   // in place, within the same second
    EXPECT_EQ(View("text", "plain"), "two");
    Write("b", "image/gif; gif\n");
    EXPECT_EQ(View("image", "gif"), "gif");
    unlink(Path("a").c_str());
    EXPECT_EQ(View("text", "plain"), "(none)");
    setenv("MAILCAPS", Path("b").c_str(), 1);
    EXPECT_EQ(View("image", "gif"), "gif");
}

TEST_F(Mailcap, Expansion)
{
    MimeParamC params(Span(" charset=us-ascii; Name=\"a b\""));
    struct Case {
        const char* command;
        const char* file;
        const char* expected;
    } cases[] = {
        {"less", "/tmp/f", "cat '/tmp/f' | less"},
        {"xv %s", "/tmp/f", "xv '/tmp/f'"},
        {"echo %%s %s", "/tmp/f", "echo %s '/tmp/f'"},
        {"echo %s %t %e", "", "cat '' | echo %s 'text/plain' 'base64'"},
        {"show %{CHARSET} %{name} %{missing}x %{ruser} %{rpwd}", "f", "cat 'f' | show 'us-ascii' 'a b' x 'me' 'pw'"},
        {"odd %q %{} %{ %", "f", "cat 'f' | odd %q %{} %{ %"},
        {"'in %s single' \"in %t double\"", "f", "'in f single' \"in \"'text/plain'\" double\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        bool secret = true;
        StringC out = ExpandMailcapCommand(Span(c.command), Span(c.file), Span("base64"), Span("text/plain"),
                                           &params, Span("me"), Span("pw"), &secret);
        if (std::string(c.file).empty())
            EXPECT_EQ(Str(out), std::string(c.expected).substr(std::string("cat '' | ").size()));
        else
            EXPECT_EQ(Str(out), c.expected);
        EXPECT_EQ(secret, std::string(c.command).find("rpwd") != std::string::npos);
    }
    EXPECT_EQ(Str(ExpandMailcapCommand(Span("view %s"), Span("/x y"), Span("a/b"))), "view '/x y'");
}

TEST_F(Mailcap, UnquotableValuesAreRefused)
{
    const std::string values[] = {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)};
    for (const std::string& value : values) {
        CapturingReporter reporter;
        MimeParamC param(Span("p"), Span(value));
        EXPECT_EQ(ExpandMailcapCommand(Span("x %{p}"), Span("f"), Span(""), Span(""), &param, Span(""), Span(""))
                      .length, 0u);
        EXPECT_EQ(ExpandMailcapCommand(Span("x"), Span(value), Span("t")).length, 0u);
        EXPECT_EQ(reporter.Entries().size(), 2u);
    }
    CapturingReporter reporter;
    EXPECT_EQ(ExpandMailcapCommand(Span("x \\%s"), Span("f"), Span("t")).length, 0u);
    EXPECT_EQ(ExpandMailcapCommand(Span("x \"\\%t\""), Span("f"), Span("t")).length, 0u);
    EXPECT_EQ(Str(ExpandMailcapCommand(Span("x '\\%s'"), Span("f"), Span("t"))), "x '\\f'");
    EXPECT_NE(reporter.AllText().find("backslash"), std::string::npos);
}

// Each hostile value in each quoting state, through each shell, reaches a
// recording program as exactly one argument holding exactly the value, and
// nothing else runs.
TEST_F(Mailcap, HostileValuesReachTheCommandExactly)
{
    std::string recorder = Write("rec", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done >> \"$REC_OUT\"\n");
    chmod(recorder.c_str(), 0755);
    setenv("REC_OUT", Path("out").c_str(), 1);
    std::string pwned = Path("pwned");
    const std::string values[] = {
        "a'b",  "a\"b", "$(touch " + pwned + ")", "`touch " + pwned + "`", "; touch " + pwned + " ;",
        "a  b\tc", "\\", "'\"'\"'", "$HOME*", "' ; touch " + pwned + " ; '", "\" ; touch " + pwned + " ; \"",
        "!$ ~ & | > < #", "",
    };
    struct Form {
        const char* command;
        const char* before;   // the fixed text around the value in the one argument
        const char* after;
    } forms[] = {
        {"REC %{v} x", "", ""},
        {"REC pre%{v}post", "pre", "post"},
        {"REC '%{v}'", "", ""},
        {"REC 'a %{v} b'", "a ", " b"},
        {"REC \"%{v}\"", "", ""},
        {"REC \"a $REC_OUT %{v} b\"", "a OUT ", " b"},
        {"REC \"'%{v}'\"", "'", "'"},
        {"REC '\"%{v}\"'", "\"", "\""},
        {"REC \\\"%{v}", "\"", ""},
    };
    for (const char* shell : {"/bin/sh", "/bin/bash"}) {
        setenv("SHELL", shell, 1);
        for (const std::string& value : values) {
            for (const Form& form : forms) {
                SCOPED_TRACE(std::string(shell) + " " + form.command + " <" + value + ">");
                MimeParamC param(Span("v"), Span(value));
                std::string command = Str(ExpandMailcapCommand(Span(form.command), Span(""), Span(""), Span(""),
                                                               &param, Span(""), Span("")));
                ASSERT_FALSE(command.empty());
                command.replace(0, 3, recorder);
                unlink(Path("out").c_str());
                EXPECT_EQ(SafeSystem(command.c_str(), nullptr), 0);
                std::string expected = std::string(form.before) + value + form.after + "\n--\n";
                if (std::string(form.command).find(" x") != std::string::npos) expected += "x\n--\n";
                std::string got = Read(Path("out"));
                size_t out = got.find(Path("out"));
                if (out != std::string::npos) got.replace(out, Path("out").size(), "OUT");
                EXPECT_EQ(got, expected);
                EXPECT_NE(access(pwned.c_str(), F_OK), 0);
            }
        }
    }
}

// A part's own values reach its entry's test: hostile parameters quoted,
// "%s" its freshly made data file, the password never traced.
TEST_F(Mailcap, PartTestsGetThePartsValues)
{
    std::string recorder = Write("rec", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$REC_OUT\"\n"
                                        "cat \"$5\" >> \"$REC_OUT\"\n");
    chmod(recorder.c_str(), 0755);
    setenv("REC_OUT", Path("out").c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    Write("mailcap", "image/gif; view; test=" + recorder + " %{NAME} '%t' \"%e\" %{rpwd} %s\n");
    setenv("MAILCAPS", Path("mailcap").c_str(), 1);
    InitMailcap();

    MsgPartC part;
    part.messageFile = Write("msg", "Content-Type: image/GIF; name=\"a'b $(touch pwned)\"\n"
                                    "Content-Transfer-Encoding: base64\n\nR0lGODlh\n").c_str();
    ASSERT_TRUE(part.ScanHeaders());
    ASSERT_TRUE(part.Scan());
    part.remotePassword = "p'w \"x\"";

    SetDebugLevel(2);
    testing::internal::CaptureStdout();
    MailcapC* entry = FindMailcapEntry(&part);
    std::string trace = testing::internal::GetCapturedStdout();
    SetDebugLevel(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Str(entry->viewCommand), "view");
    EXPECT_EQ(trace.find("p'w"), std::string::npos) << trace;

    std::string got = Read(Path("out"));
    std::string dataFile = Str(part.dataFile);
    EXPECT_EQ(dataFile.rfind(dir + "/", 0), 0u) << dataFile;   // made by this program
    EXPECT_EQ(got, "a'b $(touch pwned)\nimage/gif\nbase64\np'w \"x\"\n" + dataFile + "\nGIF89a");
    EXPECT_NE(access("pwned", F_OK), 0);
    unsetenv("TMPDIR");
}

} // namespace
