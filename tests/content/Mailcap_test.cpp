// Mailcap files: entry parsing, logical lines, the search path, lookup
// order and tests, re-reading, and command expansion with hostile values
// run through real shells.
#include "content/Mailcap.h"

#include "proc/SafeSystem.h"
#include "content/MailcapC.h"
#include "content/MailcapFileC.h"
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/ShellQuote.h"
#include "tests/content/CoderFiles.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/SystemMailcaps.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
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
        {"image/*; xv %s; Test=test -n \"$DISPLAY\"", "image", "*", "xv %s", "test -n \"$DISPLAY\"",
         "", false, false, false},
        {"audio; play %s", "audio", "*", "play %s", "", "", false, false, false},
        {"application/x-a; echo a\\;b; PRINT= lp ; print=lpr", "application", "x-a", "echo a\\;b",
         "", "lpr", false, false, false},
        {"image/gif", "image", "gif", "", "", "", false, false, false},
        {"/; x", "*", "*", "x", "", "", false, false, false},
        {";;; message/rfc822 ;; cat ; unknown=1; needsterminalplease", "message", "rfc822", "cat",
         "", "", true, false, false},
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
    MailcapC described(
        "video/mpeg; mpv %s; description=\"A film; or not\"; x11-bitmap=/b.xbm; edit=e; "
        "compose=c %s; composetyped=ct %s");
    EXPECT_EQ(Str(described.description), "\"A film");
    EXPECT_EQ(Str(described.x11Bitmap), "/b.xbm");
    EXPECT_EQ(Str(described.edit), "e");
    EXPECT_EQ(Str(described.compose), "c %s");
    EXPECT_EQ(Str(described.composeTyped), "ct %s");
}

// RFC 1524 name templates: the text around "%s" goes around the unique
// part of a temporary name, and only text that keeps the name a plain
// file name in its directory counts.
TEST_F(Mailcap, NameTemplates)
{
    struct Case {
        const char* field;
        bool usable;
        const char* before;
        const char* after;
    } cases[] = {
        {"nametemplate=%s.html", true, "", ".html"},
        {"NameTemplate=\"page-%s.tar.gz\"", true, "page-", ".tar.gz"},
        {"nametemplate=%s", true, "", ""},
        {"nametemplate=page.html", false, "", ""},
        {"nametemplate=%s.a%s", false, "", ""},
        {"nametemplate=../%s.html", false, "", ""},
        {"nametemplate=%s/x", false, "", ""},
        {"nametemplate=%s.$(id)", false, "", ""},
        {"nametemplate=%s x", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        MailcapC entry(CharSpanC(("text/html; view %s; " + std::string(c.field)).c_str()));
        StringC before("stale"), after("stale");
        EXPECT_EQ(entry.NameForm(before, after), c.usable);
        EXPECT_EQ(Str(before), c.before);
        EXPECT_EQ(Str(after), c.after);
    }
    setenv("TMPDIR", dir.c_str(), 1);
    MailcapC html(CharSpanC("text/html; view %s; nametemplate=%s.html"));
    StringC path;
    int fd = html.MakeTempFile("data.", path);
    unsetenv("TMPDIR");
    ASSERT_GE(fd, 0);
    close(fd);
    std::string name = Str(path);
    EXPECT_EQ(name.rfind(dir + "/data.", 0), 0u) << name;
    EXPECT_EQ(name.size(), dir.size() + 6 + 6 + 5) << name;
    EXPECT_EQ(name.substr(name.size() - 5), ".html");
    unlink(path.data);
}

TEST_F(Mailcap, LogicalLines)
{
    std::string text =
        "\n# comment \\\n  still comment\n\ntext/plain; more \\\n  -s\nimage/gif; xv\\\\\n"
        "last; no newline";
    std::vector<std::string> lines;
    unsigned pos = 0;
    StringC line;
    while (ReadMailcapLine(Span(text), pos, line))
        lines.push_back(Str(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"text/plain; more   -s",
                                               "image/gif; xv\\last; no newline"}));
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
    EXPECT_EQ(View("image", "jpeg"), "any-image");  // both jpeg entries fail their tests
    EXPECT_EQ(View("text", "plain"), "anything");   // the earlier file wins, even by "*/*"
    EXPECT_EQ(View("audio", "basic"), "play");
    EXPECT_EQ(View("video", "mpeg"), "anything");

    int files = 0;
    for (MailcapFileC* file = MailcapFiles(); file; file = file->next)
        files++;
    EXPECT_EQ(files, 2);
    std::vector<std::string> order;
    for (unsigned i = 0; i < MailcapFiles()->entries.count; i++)
        order.push_back(Str(MailcapFiles()->entries[i]->typeText));
    EXPECT_EQ(order, (std::vector<std::string>{"Image/jpeg", "audio/basic", "image/gif",
                                               "image/jpeg", "image/*", "*/*"}));
}

// The program's own entry for external bodies answers only when no file
// has one, and lists no file of its own.
TEST_F(Mailcap, TheProgramsOwnExternalBodyEntryComesLast)
{
    Write("plain", "text/plain; show-text\n");
    Write("theirs", "message/external-body; their-fetch %s\n");
    setenv("MAILCAPS", Path("plain").c_str(), 1);
    EXPECT_EQ(InitMailcap(), 0);
    EXPECT_EQ(View("message", "external-body"),
              "qrvfetch \"%{access-type}\" %s \"%{site}\" \"%{directory}\" \"%{name}\" "
              "\"%{mode}\" \"%{server}\" \"%{ruser}\"");
    EXPECT_EQ(View("message", "partial"), "(none)");
    EXPECT_EQ(MailcapFiles()->next, nullptr);
    setenv("MAILCAPS", (Path("plain") + ":" + Path("theirs")).c_str(), 1);
    EXPECT_EQ(InitMailcap(), 0);
    EXPECT_EQ(View("message", "external-body"), "their-fetch %s");
}

// A window serves neither entries that need a terminal nor pager output:
// its lookup takes the next entry, and Debian's own file, whose text/plain
// entries all need a terminal, leaves text to the window.
TEST_F(Mailcap, WindowLookupSkipsTerminalAndPagerEntries)
{
    Write("mailcap", "text/plain; less %s; needsterminal\n"
                     "text/plain; cat %s; copiousoutput\n"
                     "text/plain; quorvel\n"
                     "image/gif; xv %s; needsterminal\n");
    setenv("MAILCAPS", Path("mailcap").c_str(), 1);
    InitMailcap();
    struct Case {
        const char* subtype;
        MailcapUse use;
        const char* view;
    } cases[] = {
        {"plain", MailcapUse::Any, "less %s"},
        {"plain", MailcapUse::Window, "quorvel"},
        {"gif", MailcapUse::Any, "xv %s"},
        {"gif", MailcapUse::Window, "(none)"},
    };
    for (const Case& c : cases) {
        const char* type = std::string(c.subtype) == "gif" ? "image" : "text";
        MailcapC* entry = FindMailcapType(type, c.subtype, nullptr, c.use);
        EXPECT_EQ(entry ? Str(entry->viewCommand) : "(none)", c.view) << c.subtype;
    }

    setenv("MAILCAPS", QRV_DEBIAN_MAILCAP, 1);
    InitMailcap();
    MailcapC* any = FindMailcapType("text", "plain", nullptr);
    ASSERT_NE(any, nullptr);
    EXPECT_TRUE(any->needsTerminal);
    MailcapC* window = FindMailcapType("text", "plain", nullptr, MailcapUse::Window);
    EXPECT_TRUE(!window || !(window->needsTerminal || window->copiousOutput));
}

// The system-wide files are known by what they are, however a path spells
// them: a user's lookup passes over them wherever they stand.
TEST_F(Mailcap, UsersLookupPassesOverSystemFiles)
{
    mkdir(Path("etc").c_str(), 0700);
    Write("etc/mailcap", "text/plain; emacsclient '%s'\nimage/gif; xv %s\n");
    SetSystemMailcaps(Path("etc/mailcap").c_str());
    struct Case {
        const char* path;  // MAILCAPS, null for the default path
        bool homeFile;     // ~/.mailcap names a viewer
        const char* users;
        const char* window;
    } cases[] = {
        {nullptr, false, "(none)", "emacsclient '%s'"},
        {nullptr, true, "gedit %s", "gedit %s"},
        {"SYS", false, "(none)", "emacsclient '%s'"},
        {"ETC//./mailcap:OWN", false, "gedit %s", "emacsclient '%s'"},
        {"OWN:SYS", false, "gedit %s", "gedit %s"},
    };
    Write("own", "text/plain; gedit %s\n");
    for (const Case& c : cases) {
        unlink(Path(".mailcap").c_str());
        if (c.homeFile)
            Write(".mailcap", "text/plain; gedit %s\n");
        std::string path = c.path ? c.path : "";
        for (auto [word, value] : {std::pair<std::string, std::string>{"SYS", Path("etc/mailcap")},
                                   {"ETC", Path("etc")},
                                   {"OWN", Path("own")}})
            for (size_t at; (at = path.find(word)) != std::string::npos;)
                path.replace(at, word.size(), value);
        if (c.path)
            setenv("MAILCAPS", path.c_str(), 1);
        else
            unsetenv("MAILCAPS");
        InitMailcap();
        MailcapC* users = FindMailcapType("text", "plain", nullptr, MailcapUse::UsersWindow);
        MailcapC* window = FindMailcapType("text", "plain", nullptr, MailcapUse::Window);
        EXPECT_EQ(users ? Str(users->viewCommand) : "(none)", c.users) << path;
        EXPECT_EQ(window ? Str(window->viewCommand) : "(none)", c.window) << path;
    }
    SetSystemMailcaps(nullptr);
}

// An entry that needs a terminal runs its command in one through
// xtermexec, title and command each one word whatever they hold.
TEST_F(Mailcap, TerminalEntriesRunThroughXtermexec)
{
    MailcapC plain(CharSpanC("text/plain; less %s"));
    MailcapC terminal(CharSpanC("text/plain; less %s; needsterminal"));
    StringC command("less '/tmp/data.x y'; echo \"done $HOME\"");
    EXPECT_EQ(Str(TerminalViewCommand(plain, CharSpanC("t"), command)), Str(command));

    mkdir(Path("bin").c_str(), 0755);
    Write("bin/xtermexec", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    chmod(Path("bin/xtermexec").c_str(), 0755);
    StringC wrapped = TerminalViewCommand(terminal, CharSpanC("it's \"a\" $title"), command);
    std::string out = CommandOutput("PATH=" + Path("bin") + ":$PATH; " + Str(wrapped));
    EXPECT_EQ(out, "[it's \"a\" $title][/bin/sh][-c][" + Str(command) + "]");
    wrapped = TerminalViewCommand(terminal, CharSpanC("two\nlines"), command);
    out = CommandOutput("PATH=" + Path("bin") + ":$PATH; " + Str(wrapped));
    EXPECT_EQ(out, "[two lines][/bin/sh][-c][" + Str(command) + "]");
    EXPECT_EQ(Str(TerminalViewCommand(terminal, CharSpanC("t"), StringC())), "");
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
    std::ofstream(Path("a")) << "text/plain; two\n";  // in place, within the same second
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
        {"show %{CHARSET} %{name} %{missing}x %{ruser} %{rpwd}", "f",
         "cat 'f' | show 'us-ascii' 'a_b' x 'me' 'pw'"},
        {"odd %q %{} %{ %", "f", "cat 'f' | odd %q %{} %{ %"},
        {"'in %s single' \"in %t double\"", "f", "'in f single' \"in \"'text/plain'\" double\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        bool secret = true;
        StringC out = ExpandMailcapCommand(Span(c.command), Span(c.file), Span("base64"),
                                           Span("text/plain"), &params, Span("me"), Span("pw"),
                                           &secret);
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
        // From a message the line end or NUL is reduced like any other
        // character; a file name keeps its bytes and cannot be quoted.
        EXPECT_EQ(Str(ExpandMailcapCommand(Span("x %{p}"), Span("f"), Span(""), Span(""), &param,
                                           Span(""), Span(""))),
                  "cat 'f' | x 'a_b'");
        EXPECT_EQ(ExpandMailcapCommand(Span("x"), Span(value), Span("t")).length, 0u);
        EXPECT_EQ(reporter.Entries().size(), 1u);
    }
    CapturingReporter reporter;
    EXPECT_EQ(ExpandMailcapCommand(Span("x \\%s"), Span("f"), Span("t")).length, 0u);
    EXPECT_EQ(ExpandMailcapCommand(Span("x \"\\%t\""), Span("f"), Span("t")).length, 0u);
    EXPECT_EQ(Str(ExpandMailcapCommand(Span("x '\\%s'"), Span("f"), Span("t"))), "x '\\f'");
    EXPECT_NE(reporter.AllText().find("backslash"), std::string::npos);
}

// Where a shell reads a value again, a file name goes in bare when it is
// plain and the command is refused when it is not; a "$" right before a
// value is refused everywhere.
TEST_F(Mailcap, PlacesReadAgainTakeOnlyPlainFileNames)
{
    struct Case {
        const char* command;
        const char* file;
        const char* expected;  // "" when refused
    } cases[] = {
        {"sh -c 'view %s'", "/tmp/a-b.1", "sh -c 'view /tmp/a-b.1'"},
        {"sh -c 'view %s'", "/tmp/a b", ""},
        {"sh -c \"view %s\"", "/tmp/a'b", ""},
        {"bash -lc 'view %s'", "/tmp/a$b", ""},
        {"v \"$(basename %s)\"", "/tmp/a b", ""},
        {"v \"$(basename %s)\" %s", "/tmp/f", "v \"$(basename /tmp/f)\" '/tmp/f'"},
        {"v `basename %s`", "/tmp/a;b", ""},
        {"v \"${X:-%s}\"", "/tmp/a}b", ""},
        {"v $'%s'", "/tmp/a'b", ""},
        {"eval v %s", "/tmp/a b", ""},
        {"eval v %s; w %s", "/tmp/f", "eval v /tmp/f; w '/tmp/f'"},
        {"v $(echo ')') %s", "/tmp/a b", "v $(echo ')') '/tmp/a b'"},
        {"v '$(' %s ')'", "/tmp/a b", "v '$(' '/tmp/a b' ')'"},
        {"head -c 10 %s", "/tmp/f", "head -c 10 '/tmp/f'"},
        {"v $%s", "/tmp/f", ""},
        {"v \"$%s\"", "/tmp/f", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CapturingReporter reporter;
        EXPECT_EQ(Str(ExpandMailcapCommand(Span(c.command), Span(c.file), Span("t"))), c.expected);
        EXPECT_EQ(reporter.Entries().size(), *c.expected ? 0u : 1u);
    }
}

// A program that writes each argument and a "--" line to $QRV_OUT.
static const char* const recorderScript =
    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done >> \"$QRV_OUT\"\n";

// A hostile value and what it is reduced to when it comes from a message.
struct HostileT {
    std::string value;
    std::string reduced;
};

static std::vector<HostileT> HostileValues(const std::string& pwned)
{
    return {
        {"a'b", "a_b"},
        {"a\"b", "a_b"},
        {"$(touch " + pwned + ")", "__touch_" + pwned + "_"},
        {"`touch " + pwned + "`", "_touch_" + pwned + "_"},
        {"; touch " + pwned + " ;", "__touch_" + pwned + "__"},
        {";touch " + pwned + ";", "_touch_" + pwned + "_"},
        {"a  b\tc", "a__b_c"},
        {"\\", "_"},
        {"'\"'\"'", "_____"},
        {"$HOME*", "_HOME_"},
        {"' ; touch " + pwned + " ; '", "____touch_" + pwned + "____"},
        {"\" ; touch " + pwned + " ; \"", "____touch_" + pwned + "____"},
        {"!$ ~ & | > < #", "______________"},
        {"${IFS}x", "__IFS_x"},
        {"Gr\xc3\xbc\xc3\x9f.pdf", "Gr____.pdf"},
        {"ok+,-./:=@_09AZaz", "ok+,-./:=@_09AZaz"},
        // Never an option, nor a path out of where it is placed.
        {"-rf", "_rf"},
        {"--output=x", "_-output=x"},
        {"../../etc/passwd", "__/__/etc/passwd"},
        {"a/../b/..", "a/__/b/__"},
        {"/etc/passwd", "_etc/passwd"},
        {"..", "__"},
        {"...a/..b/c..", "...a/..b/c.."},
        {"", ""},
    };
}

// One place a value can land: the command, with "REC" standing for the
// recording program, and the fixed text around the value in the one
// argument it makes.
struct FormT {
    const char* command;
    const char* before;
    const char* after;
};

// Places the shell reads once, where quoting alone keeps a value whole.
static const FormT quotedForms[] = {
    {"REC %s", "", ""},         {"REC pre%spost", "pre", "post"},
    {"REC '%s'", "", ""},       {"REC 'a %s b'", "a ", " b"},
    {"REC \"%s\"", "", ""},     {"REC \"a $QRV_OUT %s b\"", "a OUT ", " b"},
    {"REC \"'%s'\"", "'", "'"}, {"REC '\"%s\"'", "\"", "\""},
    {"REC \\\"%s", "\"", ""},
};

// Places a shell reads again: substitutions, expansions, inner shells.
static const FormT innerForms[] = {
    {"REC \"$(echo x%s)\"", "x", ""},   {"REC $(echo x%s)", "x", ""},
    {"REC \"`echo x%s`\"", "x", ""},    {"REC \"${QRV_UNSET:-%s}\"", "", ""},
    {"REC ${QRV_UNSET:-x%s}", "x", ""}, {"REC \"$(echo \"x$(echo %s)\")\"", "x", ""},
    {"sh -c 'REC %sy'", "", "y"},       {"bash -ec \"REC 'q%s'\"", "q", ""},
    {"eval REC z%s", "z", ""},
};

class MailcapShells : public Mailcap {
protected:
    void SetUp() override
    {
        Mailcap::SetUp();
        recorder = Write("rec", recorderScript);
        chmod(recorder.c_str(), 0755);
        setenv("QRV_OUT", Path("out").c_str(), 1);
        pwned = Path("pwned");
    }
    // The command of a form with "%s" the given reference and "REC" the
    // recorder: at the start of the command the shell function Run
    // defines, since a process for each value makes the tests slow.
    std::string Command(const FormT& form, const std::string& reference, bool function = true) const
    {
        std::string command = form.command;
        command.replace(command.find("%s"), 2, reference);
        if (function && command.rfind("REC ", 0) == 0)
            command.replace(0, 3, "rec");
        for (size_t at; (at = command.find("REC")) != std::string::npos;)
            command.replace(at, 3, recorder);
        return command;
    }
    // Runs the command, after defining the function, and gives what was
    // recorded, $QRV_OUT written as OUT.
    std::string Run(const std::string& command) const
    {
        unlink(Path("out").c_str());
        std::string line =
            "rec() { for a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done >> \"$QRV_OUT\"; }; " +
            command;
        EXPECT_EQ(SafeSystem(line.c_str(), nullptr), 0) << command;
        return Recording();
    }
    std::string Recording() const
    {
        std::string got = Read(Path("out"));
        for (size_t at; (at = got.find(Path("out"))) != std::string::npos;)
            got.replace(at, Path("out").size(), "OUT");
        return got;
    }
    static std::string Recorded(const FormT& form, const std::string& value)
    {
        return std::string(form.before) + value + form.after + "\n--\n";
    }
    std::string recorder;
    std::string pwned;
};

// A file name the program made or the user chose reaches the command as
// exactly one argument of exactly its bytes, in every quoting state and
// through each shell, and nothing else runs.
TEST_F(MailcapShells, HostileValuesReachTheCommandExactly)
{
    for (const char* shell : {"/bin/sh", "/bin/bash"}) {
        setenv("SHELL", shell, 1);
        for (const HostileT& hostile : HostileValues(pwned)) {
            if (hostile.value.empty())
                continue;  // an empty "%s" stays as written
            SCOPED_TRACE(std::string(shell) + " <" + hostile.value + ">");
            std::string commands, expected;
            for (const FormT& form : quotedForms) {
                commands += (commands.empty() ? "" : " ; ") + Command(form, "%s");
                expected += Recorded(form, hostile.value);
            }
            StringC command = ExpandMailcapCommand(Span(commands), Span(hostile.value), Span("t"));
            ASSERT_NE(command.length, 0u);
            EXPECT_EQ(Run(Str(command)), expected);
            EXPECT_NE(access(pwned.c_str(), F_OK), 0);
        }
    }
}

// A message's parameter is reduced to plain characters and then placed,
// quoted where the shell reads it once and bare where a shell reads it
// again, so no form and no shell runs anything of it.
TEST_F(MailcapShells, MessageValuesAreReducedWhereverTheyLand)
{
    std::vector<HostileT> values = HostileValues(pwned);
    MimeParamC* head = nullptr;  // v0, v1 ... for the values in order
    for (size_t i = values.size(); i-- > 0;) {
        MimeParamC* param = new MimeParamC(Span("v" + std::to_string(i)), Span(values[i].value));
        param->next = head;
        head = param;
    }
    std::unique_ptr<MimeParamC> params(head);
    std::vector<FormT> forms(std::begin(quotedForms), std::end(quotedForms));
    forms.insert(forms.end(), std::begin(innerForms), std::end(innerForms));
    for (const char* shell : {"/bin/sh", "/bin/bash"}) {
        setenv("SHELL", shell, 1);
        for (const FormT& form : forms) {
            SCOPED_TRACE(std::string(shell) + " " + form.command);
            std::string commands, expected;
            for (size_t i = 0; i < values.size(); i++) {
                commands += (i ? " ; " : "") + Command(form, "%{v" + std::to_string(i) + "}");
                expected += Recorded(form, values[i].reduced);
            }
            StringC command = ExpandMailcapCommand(Span(commands), Span(""), Span(""), Span(""),
                                                   params.get(), Span(""), Span(""));
            ASSERT_NE(command.length, 0u);
            EXPECT_EQ(Run(Str(command)), expected);
            EXPECT_NE(access(pwned.c_str(), F_OK), 0);
        }
    }
}

// An entry's test runs during the lookup alone: a hostile name in a part
// reaches it reduced in every form, and nothing runs.
TEST_F(MailcapShells, HostileNamesInTestsRunNothing)
{
    std::string test;
    std::vector<FormT> forms(std::begin(quotedForms), std::end(quotedForms));
    forms.insert(forms.end(), std::begin(innerForms), std::end(innerForms));
    for (const FormT& form : forms)
        test += (test.empty() ? "" : " && ") + Command(form, "%{name}", false);
    Write("mailcap", "image/gif; view %{name}; test=" + test + "\n");
    setenv("MAILCAPS", Path("mailcap").c_str(), 1);
    InitMailcap();
    const std::vector<HostileT> values = HostileValues(pwned);
    for (const char* shell : {"/bin/sh", "/bin/bash"}) {
        setenv("SHELL", shell, 1);
        for (size_t i : {2, 3, 5, 10, 11}) {
            SCOPED_TRACE(std::string(shell) + " <" + values[i].value + ">");
            MsgPartC part;
            part.type = "image";
            part.subtype = "gif";
            part.typeText = "image/gif";
            part.SetTypeParam(Span("name"), Span(values[i].value));
            unlink(Path("out").c_str());
            MailcapC* entry = FindMailcapEntry(&part);
            ASSERT_NE(entry, nullptr);
            std::string expected;
            for (const FormT& form : forms)
                expected += Recorded(form, values[i].reduced);
            EXPECT_EQ(Recording(), expected);
            EXPECT_NE(access(pwned.c_str(), F_OK), 0);
            EXPECT_EQ(Str(ExpandPartCommand(entry->viewCommand, &part, Span("/tmp/f"))),
                      "cat '/tmp/f' | view '" + values[i].reduced + "'");
        }
    }
}

// A part's own values reach its entry's test: hostile parameters quoted,
// "%s" its freshly made data file, the password never traced.
TEST_F(Mailcap, PartTestsGetThePartsValues)
{
    std::string recorder = Write(
        "rec", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$REC_OUT\"\n"
               "cat \"$5\" >> \"$REC_OUT\"\n");
    chmod(recorder.c_str(), 0755);
    setenv("REC_OUT", Path("out").c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    Write("mailcap", "image/gif; view; test=" + recorder + " %{NAME} '%t' \"%e\" %{rpwd} %s\n");
    setenv("MAILCAPS", Path("mailcap").c_str(), 1);
    InitMailcap();

    MsgPartC part;
    part.messageFile = Write("msg", "Content-Type: image/GIF; name=\"a'b $(touch pwned)\"\n"
                                    "Content-Transfer-Encoding: base64\n\nR0lGODlh\n")
                           .c_str();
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
    EXPECT_NE(trace.find("(secret test command) returns 0\n"), std::string::npos) << trace;

    std::string got = Read(Path("out"));
    std::string dataFile = Str(part.dataFile);
    EXPECT_EQ(dataFile.rfind(dir + "/", 0), 0u) << dataFile;  // made by this program
    EXPECT_EQ(got, "a_b___touch_pwned_\nimage/gif\nbase64\np'w \"x\"\n" + dataFile + "\nGIF89a");
    EXPECT_NE(access("pwned", F_OK), 0);
    unsetenv("TMPDIR");
}

}  // namespace
