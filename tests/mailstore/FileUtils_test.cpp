/*
 * Checks the path, directory and file helpers against real files, links, FIFOs and devices in the
 * test's own directory. Tables of cases cover path splitting, the escaping of "From " lines and
 * failures to open; the other tests go through one sequence of calls and look at the disk after
 * it. Results are compared byte for byte, and reports as whole texts almost throughout, so a
 * changed wording fails here too. Some tests change state of the whole process, such as the umask,
 * the debug level, the alarm or the separator pattern, and set it back when done.
 */
#include <gtest/gtest.h>

#include "foundation/FromLinePattern.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/RegexC.h"
#include "foundation/FileUtils.h"
#include "mailstore/FolderPaths.h"
#include "tests/support/StoreHosts.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileUtilsTest : public StoreFiles {};

// Installs the separator pattern the Unix folder class builds, for one test.
struct SeparatorPattern {
    // The global pointer refers to this member, so the pattern is in force just as long as the
    // object lives. The destructor clears the pointer before the member itself is destroyed.
    RegexC pattern{FromLinePatternText};
    SeparatorPattern() { FromLinePattern = &pattern; }
    ~SeparatorPattern() { FromLinePattern = nullptr; }
};

// The reverse of the escaping: one ">" off every line start ">From ".
std::string Unescape(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The line end stays with its line, and a last line without one runs to the end of the
        // text, so joining the lines again loses nothing.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(pos, end - pos);
        out += line.compare(0, 6, ">From ") == 0 ? line.substr(1) : line;
        pos = end;
    }
    return out;
}

}  // namespace

TEST(PathNames, BaseNameAndDirName)
{
    // BaseName skips a trailing slash but DirName cuts at it: "/a/b/" gives "b" and "/a/b". A name
    // without a slash lies in ".", while "/a" has the empty string as its directory, not "/".
    const struct {
        const char* path;
        const char* base;
        const char* dir;
    } cases[] = {
        {"/a/b", "b", "/a"}, {"/a/b/", "b", "/a/b"},        {"b", "b", "."}, {"/", "", ""},
        {"/a", "a", ""},     {"a/b/c.txt", "c.txt", "a/b"}, {"", "", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Str(BaseName(CharSpanC(c.path))), c.base) << c.path;
        EXPECT_EQ(Str(DirName(CharSpanC(c.path))), c.dir) << c.path;
        // Starts with other text, so the second form of BaseName must replace what it is given,
        // even by an empty name as for "/".
        StringC name("old");
        BaseName(CharSpanC(c.path), name);
        EXPECT_EQ(Str(name), c.base) << c.path;
    }
}

TEST_F(FileUtilsTest, ResolvePathFollowsLinksAndDropsTheAutomountRoot)
{
    std::string real = Path("real");
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), Path("link").c_str()), 0);
    // The expected path comes from realpath because the test directory may itself be reached
    // through a link. Called with a null buffer, it allocates the result, which must be freed.
    char* canonical = realpath(real.c_str(), nullptr);
    ASSERT_NE(canonical, nullptr);
    std::string expected = canonical;
    free(canonical);

    EXPECT_EQ(Str(ResolvePath(StringC((Path("link") + "/../link/.").c_str()))), expected);
    // A path that cannot be resolved comes back unchanged.
    StringC missing((Path("missing") + "/x").c_str());
    EXPECT_EQ(Str(ResolvePath(missing)), Str(missing));

    // Declared this late so that the calls above run without a root. The host is not passed to
    // ResolvePath: its being alive is what makes the root count.
    struct RootHost : StoreHostsC {
        std::string root;
        StringC AutomountRoot() override { return root.c_str(); }
    } host;
    // The parent of the real directory serves as the root, so cutting it off the resolved path
    // leaves "/real".
    host.root = expected.substr(0, expected.rfind('/'));
    EXPECT_EQ(Str(ResolvePath(StringC(Path("link").c_str()))), "/real");
}

TEST_F(FileUtilsTest, MakeDirMakesEveryMissingParentOwnerOnly)
{
    // At this level MakeDir prints each directory it creates, which shows the order: parents come
    // before what they contain. The level is set back before the calls whose output does not
    // matter.
    SetDebugLevel(1);
    testing::internal::CaptureStdout();
    std::string deep = Path("x/y/z");
    EXPECT_TRUE(MakeDir(StringC(deep.c_str())));
    std::string trace = testing::internal::GetCapturedStdout();
    SetDebugLevel(0);
    EXPECT_EQ(trace, "Creating directory: " + Path("x") + "\nCreating directory: " + Path("x/y") +
                         "\nCreating directory: " + deep + "\n");
    for (const char* sub : {"x", "x/y", "x/y/z"}) {
        struct stat status;
        ASSERT_EQ(stat(Path(sub).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u) << sub;
    }
    // A directory that exists already counts as success, and a trailing slash does no harm.
    EXPECT_TRUE(MakeDir(StringC(deep.c_str())));
    EXPECT_TRUE(MakeDir(StringC((Path("t") + "/").c_str())));
    EXPECT_TRUE(IsDir(Path("t").c_str()));

    CapturingReporter reporter;
    Write("plain", "x");
    // The report names "plain", the parent that stands in the way, and not the directory that was
    // asked for.
    EXPECT_FALSE(MakeDir(StringC(Path("plain/sub").c_str())));
    EXPECT_EQ(reporter.AllText(),
              "Could not create directory: " + Path("plain") + ".\nFile exists");
    EXPECT_FALSE(IsDir(Path("plain").c_str()));
}

TEST_F(FileUtilsTest, MakeFileCreatesOnceAndNeverTruncates)
{
    // A file created with mode 0666 would end up as 0644 under this mask. Finding 0600 therefore
    // shows that the mode comes from MakeFile and not from the user's umask.
    mode_t old = umask(022);
    std::string name = Path("d1/d2/folder");
    EXPECT_TRUE(MakeFile(StringC(name.c_str())));
    struct stat status;
    ASSERT_EQ(stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_size, 0);
    umask(old);

    Write("kept", "mail\n");
    EXPECT_TRUE(MakeFile(StringC(Path("kept").c_str())));
    EXPECT_EQ(Read(Path("kept")), "mail\n");

    CapturingReporter reporter;
    Write("file", "x");
    // Here the missing parent directory cannot be made because "file" is a regular file. The test
    // looks for that part of the report alone.
    EXPECT_FALSE(MakeFile(StringC(Path("file/sub/f").c_str())));
    EXPECT_NE(reporter.AllText().find("Could not create directory: " + Path("file") + ".\n"),
              std::string::npos);
}

TEST_F(FileUtilsTest, RemoveDirRemovesTheTreeButNotWhatLinksPointAt)
{
    std::string outside = Path("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    Write("outside/precious", "keep me");
    ASSERT_TRUE(MakeDir(StringC(Path("tree/a/b").c_str())));
    Write("tree/f1", "1");
    Write("tree/a/f2", "2");
    Write("tree/a/b/f3", "3");
    // Following this link would delete the file outside. The link itself must still go, or its
    // directory would not be empty and the tree would remain.
    ASSERT_EQ(symlink(outside.c_str(), Path("tree/a/link").c_str()), 0);

    EXPECT_TRUE(RemoveDir(StringC(Path("tree").c_str())));
    EXPECT_NE(access(Path("tree").c_str(), F_OK), 0);
    EXPECT_EQ(Read(Path("outside/precious")), "keep me");

    CapturingReporter reporter;
    // The tree is gone by now, so a second removal fails and says so.
    EXPECT_FALSE(RemoveDir(StringC(Path("tree").c_str())));
    EXPECT_EQ(reporter.AllText(),
              "Could not open directory: " + Path("tree") + ":\n\nNo such file or directory");
}

TEST_F(FileUtilsTest, AppendLinesWritesEachLineAsItIs)
{
    StringListC lines;
    lines.Append(StringC("Subject: one\n"));
    lines.Append(StringC("no newline"));
    // This entry ends the line before it. AppendLines puts no line ends between entries, and Add
    // appends one more newline even when the text ends in one already, hence the empty line in the
    // first result.
    lines.Append(StringC("\n"));
    std::string name = Write("out", "before\n");
    EXPECT_TRUE(AppendLines(lines, name.c_str(), FinalNewline::Add));
    EXPECT_EQ(Read(name), "before\nSubject: one\nno newline\n\n");
    EXPECT_TRUE(AppendLines(lines, name.c_str(), FinalNewline::Omit));
    EXPECT_EQ(Read(name), "before\nSubject: one\nno newline\n\nSubject: one\nno newline\n");

    CapturingReporter reporter;
    // Unlike MakeFile, AppendLines does not create a missing directory.
    EXPECT_FALSE(AppendLines(lines, Path("none/out").c_str(), FinalNewline::Add));
    EXPECT_EQ(reporter.AllText(),
              "Could not create file \"" + Path("none/out") + "\".\nNo such file or directory");
    reporter.Clear();
    // A device given by name is refused unopened; a full disk is simulated
    // through a stream on one.
    EXPECT_FALSE(AppendLines(lines, "/dev/full", FinalNewline::Add));
    EXPECT_EQ(reporter.AllText(), "Could not create file \"/dev/full\".\nNot a regular file");
    reporter.Clear();
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // With a stream given, the name serves for the report. These few bytes fit into the stream's
    // buffer, so the full disk shows only when they are flushed: AppendLines has to do that before
    // it returns. The stream stays the caller's to close.
    EXPECT_FALSE(AppendLines(lines, "/dev/full", FinalNewline::Add, full));
    std::fclose(full);
    EXPECT_EQ(reporter.AllText(),
              "Could not write to file \"/dev/full\".\nNo space left on device");
}

TEST_F(FileUtilsTest, CopyFileEscapesOnlyRealLineStarts)
{
    // The cases place "From " around a cut after 1023 characters. After 1018 characters it ends
    // exactly at the cut. After 1022 and a newline, the next piece begins at a true line start and
    // must be escaped; after 1023 without a newline it begins in mid-line and must not be.
    const std::string piece(1023, 'x');
    const struct {
        bool pattern;  // FromLinePattern built
        std::string in;
        std::string out;
    } cases[] = {
        {false, "From a\n", ">From a\n"},
        {false, "Hi\nFrom me\nFrom\nFromage\n>From x\n from y\n",
         "Hi\n>From me\nFrom\nFromage\n>From x\n from y\n"},
        // A line of exactly one piece and lines longer than one: the piece
        // after a cut starts mid-line and is never escaped.
        {false, piece + "From a\nFrom b\n", piece + "From a\n>From b\n"},
        {false, piece.substr(0, 1018) + "From a\n", piece.substr(0, 1018) + "From a\n"},
        {false, piece + piece + "From z\n" + piece + "\nFrom w",
         piece + piece + "From z\n" + piece + "\n>From w"},
        {false, piece.substr(0, 1022) + "\nFrom q\n", piece.substr(0, 1022) + "\n>From q\n"},
        {true, "From a Mon Jan 25 10:00:00 1999\nFrom a Mon Jan 25 10:00:00\nFrom here\n",
         ">From a Mon Jan 25 10:00:00 1999\n>From a Mon Jan 25 10:00:00\n>From here\n"},
        {true, piece + "From a Mon Jan 25 10:00:00 1999\n",
         piece + "From a Mon Jan 25 10:00:00 1999\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // With or without the pattern the same lines are escaped: "From here" gets its ">"
        // although it is no full separator line. The pattern is removed again at the end of each
        // round.
        std::unique_ptr<SeparatorPattern> pattern(c.pattern ? new SeparatorPattern : nullptr);
        std::string in = Write("in" + std::to_string(n), c.in);
        // CopyFile appends to its target, so each case needs an output file of its own.
        std::string out = Path("out" + std::to_string(n++));
        EXPECT_TRUE(CopyFile(in.c_str(), out.c_str(), FinalNewline::Omit, FromLines::Escape));
        EXPECT_EQ(Read(out), c.out);
        // Escaping is undone exactly unless the input held ">From " lines.
        if (c.in.find(">From ") == std::string::npos) {
            // An input line that already began with ">From " looks the same as an escaped one in
            // the copy, so it cannot be restored.
            EXPECT_EQ(Unescape(Read(out)), c.in);
        }
    }
}

TEST_F(FileUtilsTest, CopyFileAppendsExactBytesAndStreams)
{
    // The explicit length keeps the NUL bytes in the string. The loop below adds 3000 bytes that
    // run through all 256 values, as 7 is odd, and makes the data longer than two pieces of 1023.
    std::string binary("From \0\r\n\xff\x80 \0\0From x\n", 19);
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>(i * 7);
    std::string in = Write("in", binary);
    std::string out = Write("out", "head\n");
    EXPECT_TRUE(CopyFile(in.c_str(), out.c_str(), FinalNewline::Add, FromLines::Copy));
    // In Copy mode the leading "From " stays unescaped, and the added newline is the one byte
    // beyond the input.
    EXPECT_EQ(Read(out), "head\n" + binary + "\n");

    // Given streams stay open and are used as they are positioned.
    FILE* input = fopen(in.c_str(), "r");
    FILE* output = fopen(Path("streamed").c_str(), "w");
    ASSERT_TRUE(input && output);
    fseek(input, 5, SEEK_SET);
    // Both names are null because the streams stand in for them. Copying starts at byte 5, where
    // the input was positioned, and "tail" then follows directly, so the output was neither closed
    // nor moved.
    EXPECT_TRUE(CopyFile(nullptr, nullptr, FinalNewline::Omit, FromLines::Copy, input, output));
    EXPECT_EQ(fputs("tail", output), 1);
    fclose(input);
    // Closing flushes the stream, so the file is complete before it is read back.
    fclose(output);
    EXPECT_EQ(Read(Path("streamed")), binary.substr(5) + "tail");
}

TEST_F(FileUtilsTest, CopyFileReportsEachFailure)
{
    std::string in = Write("in", "From a\n");
    const struct {
        std::string from;
        std::string to;
        std::string report;
    } cases[] = {
        {Path("missing"), Path("out"),
         "Could not open file \"" + Path("missing") + "\"\nNo such file or directory"},
        {in, Path("none/out"),
         "Could not open file \"" + Path("none/out") + "\"\nNo such file or directory"},
        {in, "/dev/full", "Could not open file \"/dev/full\"\nNot a regular file"},
        {dir, Path("out"), "Could not open file \"" + dir + "\"\nIs a directory"},
    };
    // Both modes must fail with the same words, though one copies bytes and the other looks at
    // lines.
    for (FromLines mode : {FromLines::Copy, FromLines::Escape}) {
        for (const auto& c : cases) {
            CapturingReporter reporter;
            EXPECT_FALSE(CopyFile(c.from.c_str(), c.to.c_str(), FinalNewline::Add, mode));
            EXPECT_EQ(reporter.AllText(), c.report);
        }
        CapturingReporter reporter;
        FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        // The input opens by name and the output is the given stream, so the failure comes from
        // writing and not from opening; the name appears just in the report.
        EXPECT_FALSE(CopyFile(in.c_str(), "/dev/full", FinalNewline::Add, mode, nullptr, full));
        std::fclose(full);
        EXPECT_EQ(reporter.AllText(),
                  "Could not write file \"/dev/full\"\nNo space left on device");
    }
}

// A FIFO (with or without a peer), a device and a directory where a file
// belongs are refused at once, whatever the mode; the watchdog ends the test
// program should any open or read wait.
TEST_F(FileUtilsTest, OnlyRegularFilesOpenAndNothingWaits)
{
    // SIGALRM ends the process by default, so a call that waits fails the run and does not hang
    // it. The last line of the test cancels the alarm.
    alarm(10);
    std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string zero = Path("zero");
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    std::string plain = Write("plain", "text\n");
    // A reader holding the FIFO open: a writer's open would then succeed.
    int peer = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(peer, 0);
    // A directory gives EISDIR even for "r", where a plain read-only open would succeed. The last
    // path lacks its parent directory, so the modes that create files fail with ENOENT too.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {fifo, NotRegularFileError},        {zero, NotRegularFileError},
        {"/dev/null", NotRegularFileError}, {dir, EISDIR},
        {Path("missing/x"), ENOENT},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"r", "r+", "w", "a", "a+"}) {
            SCOPED_TRACE(c.path + " " + mode);
            // Cleared so that the value checked afterwards comes from this call and not from an
            // earlier round.
            errno = 0;
            EXPECT_EQ(OpenRegularStream(c.path.c_str(), mode), nullptr);
            EXPECT_EQ(errno, c.error);
        }
        StringC text;
        EXPECT_FALSE(text.ReadFile(c.path.c_str()));
        EXPECT_FALSE(ReadRegularFile(c.path.c_str(), text, 100));
    }
    close(peer);
    // With the reader gone, a blocking open for writing would wait, and a non-blocking one would
    // fail with ENXIO. The caller must still see the error for a file of the wrong kind.
    EXPECT_EQ(OpenRegularFile(fifo.c_str(), O_WRONLY), -1) << "a FIFO without a reader";
    EXPECT_EQ(errno, NotRegularFileError);
    EXPECT_EQ(Str(SystemErrorText(NotRegularFileError)), "Not a regular file");

    // A regular file opens blocking, in every mode.
    FILE* fp = OpenRegularStream(plain.c_str(), "a+");
    ASSERT_NE(fp, nullptr);
    // Opening without waiting must not leave O_NONBLOCK set on a stream the caller goes on to use.
    // Of the two flags, the append mode alone may remain.
    EXPECT_EQ(fcntl(fileno(fp), F_GETFL) & (O_NONBLOCK | O_APPEND), O_APPEND);
    std::fputs("more\n", fp);
    std::fclose(fp);
    StringC text;
    EXPECT_TRUE(text.ReadFile(plain.c_str()));
    EXPECT_EQ(Str(text), "text\nmore\n");
    alarm(0);
}
