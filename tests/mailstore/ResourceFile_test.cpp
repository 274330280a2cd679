/*
 * Checks reading, writing and start-up clean-up of the resource file that QUORVELRC names, or
 * .quorvelrc in the home directory otherwise. Text goes through ParseResLines into a string list,
 * WriteResFile puts a list back on disk, and the expectations compare raw file text, parsed lines
 * or both. The fixture points QUORVELRC into the test directory before each test, so the writes
 * stay away from a user's own file. The last tests are about replacing the file: its mode, links,
 * a write that fails and a writer that is killed.
 */
#include <gtest/gtest.h>

#include "mailstore/ResourceFile.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/CapturingReporter.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Copies the parsed list into plain strings, so that gtest can compare and print it as a whole.
static std::vector<std::string> Lines(const std::string& text, bool removeDuplicates = false)
{
    StringListC lines;
    ParseResLines(CharSpanC(text.data(), static_cast<unsigned>(text.size())), lines,
                  removeDuplicates);
    std::vector<std::string> out;
    for (unsigned i = 0; i < lines.Size(); i++)
        out.push_back(Str(*lines[i]));
    return out;
}

// Only an unescaped backslash at a line's end continues the line; a value
// that ends in an escaped backslash does not swallow the next line.
TEST(ParseResLines, JoinsOnlyContinuedLines)
{
    // Escapes stay as written in the parsed line; only the continuing backslash and its line feed
    // go. With three backslashes before the line feed, the first two are a pair and the third
    // continues, which gives a, two backslashes, b. A continuation with nothing after it, as in
    // the last case, is dropped and adds no empty line.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\\\nb\n", {"ab"}},
        {"Quorvel*x:\tv\\\\\nQuorvel*y:\tw\n", {"Quorvel*x:\tv\\\\", "Quorvel*y:\tw"}},
        {"a\\\\\\\nb\n", {"a\\\\b"}},
        {"Quorvel*t:\tone\\n\\\ntwo\n", {"Quorvel*t:\tone\\ntwo"}},
        {"first\nlast", {"first", "last"}},
        {"\n\n", {"", ""}},
        {"end\\", {"end"}},
        {"first\nlast\\\n", {"first", "last"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(c.text), c.lines) << c.text;
}

TEST(ParseResLines, LaterDuplicateReplacesTheFirstInPlace)
{
    // The second checkInterval takes the slot of the first, ahead of the note, so five lines
    // become three. Without the flag all five stay.
    std::string text = "Quorvel*checkInterval:\t60\n! note\nQuorvel*checkInterval:\t30\n"
                       "*other:\t1\n*other:\t2\n";
    EXPECT_EQ(Lines(text, true),
              (std::vector<std::string>{"Quorvel*checkInterval:\t30", "! note", "*other:\t2"}));
    EXPECT_EQ(Lines(text).size(), 5u);
}

class ResourceFileTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        file = Path("rc");
        // WriteResFile and CleanResFile take no path; this variable is how they are led to the
        // test's file.
        setenv("QUORVELRC", file.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("QUORVELRC");
        StoreFiles::TearDown();
    }
    std::string file;
};

// Rule values go one rule a physical line and read back as written.
TEST_F(ResourceFileTest, RuleLinesAreBrokenAndReadBackWhole)
{
    StringListC lines;
    lines.AllowDuplicates(true);
    lines.Append("! comment");
    lines.Append("Quorvel*alerts:\tFrom: a\t:: beep; To: b\t:: x;");
    lines.Append("Quorvel*checkInterval:\t60");
    ASSERT_TRUE(WriteResFile(lines));
    std::string text = Read(file);
    // The rules start on a line of their own and each "; " between them is followed by a
    // continuation. The final ";" gets none, or it would pull checkInterval into the rules.
    EXPECT_EQ(text, "! comment\nQuorvel*alerts:\t\\\nFrom: a\t:: beep; \\\nTo: b\t:: x;\n"
                    "Quorvel*checkInterval:\t60\n");
    EXPECT_EQ(Lines(text), (std::vector<std::string>{
                               "! comment", "Quorvel*alerts:\tFrom: a\t:: beep; To: b\t:: x;",
                               "Quorvel*checkInterval:\t60"}));
}

// A file that ends in a continued line, with or without its line feed:
// the lines a record adds after it stay lines of their own.
TEST_F(ResourceFileTest, ContinuedLastLineKeepsTheLinesAddedAfterIt)
{
    for (const char* ending : {"Quorvel*a:\tx\\", "Quorvel*a:\tx\\\n"}) {
        StringListC lines;
        // The dangling backslash is gone after parsing, so the appended line starts a resource of
        // its own instead of joining the value of Quorvel*a.
        ParseResLines(CharSpanC(ending), lines, false);
        lines.Append("Quorvel*b:\t1");
        ASSERT_TRUE(WriteResFile(lines));
        EXPECT_EQ(Lines(Read(file)), (std::vector<std::string>{"Quorvel*a:\tx", "Quorvel*b:\t1"}))
            << ending;
    }
}

TEST_F(ResourceFileTest, NameAndFailure)
{
    EXPECT_EQ(Str(ResourceFileName()), file);
    // An empty QUORVELRC counts as not set, so the name comes from HOME.
    setenv("QUORVELRC", "", 1);
    setenv("HOME", dir.c_str(), 1);
    EXPECT_EQ(Str(ResourceFileName()), Path(".quorvelrc"));
    // Without a home the current directory serves.
    for (bool set : {true, false}) {
        if (set)
            setenv("HOME", "", 1);
        else
            unsetenv("HOME");
        EXPECT_EQ(Str(ResourceFileName()), "./.quorvelrc");
    }
    setenv("HOME", dir.c_str(), 1);

    // The directory does not exist, so the file cannot be created. The caller learns this from the
    // false result, the user from a single report that names the path.
    setenv("QUORVELRC", Path("missing/rc").c_str(), 1);
    CapturingReporter reporter;
    StringListC lines;
    lines.Append("Quorvel*a:\t1");
    EXPECT_FALSE(WriteResFile(lines));
    ASSERT_EQ(reporter.Entries().size(), 1u);
    EXPECT_NE(reporter.AllText().find("resource file: " + Path("missing/rc") + "\n"),
              std::string::npos)
        << reporter.AllText();
}

// What is written reads back as the same lines, and no line can become two
// resources or swallow the next one.
TEST_F(ResourceFileTest, LinesReadBackAsWritten)
{
    // A lone backslash at the end is doubled, since it would otherwise continue into Quorvel*next.
    // The parser keeps escapes as they are, so it reads back as two. An ending that is already a
    // pair is written unchanged, so further round trips add nothing. A line feed inside a value
    // turns into a backslash and an n, and a NUL is left out.
    struct Case {
        std::string line;
        std::string written;  // the physical lines of the first line
        std::string readBack;
    } cases[] = {
        {"Quorvel*saveRules:\tFrom: a\t:: +a; To: b\t:: +b",
         "Quorvel*saveRules:\t\\\nFrom: a\t:: +a; \\\nTo: b\t:: +b\n",
         "Quorvel*saveRules:\tFrom: a\t:: +a; To: b\t:: +b"},
        {"Quorvel*icons:\tx;", "Quorvel*icons:\t\\\nx;\n", "Quorvel*icons:\tx;"},
        {"Quorvel*dir:\tC:\\", "Quorvel*dir:\tC:\\\\\n", "Quorvel*dir:\tC:\\\\"},
        {"Quorvel*dir:\tC:\\\\", "Quorvel*dir:\tC:\\\\\n", "Quorvel*dir:\tC:\\\\"},
        {"Quorvel*sig:\tone\ntwo", "Quorvel*sig:\tone\\ntwo\n", "Quorvel*sig:\tone\\ntwo"},
        {std::string("Quorvel*n:\ta\0b", 14), "Quorvel*n:\tab\n", "Quorvel*n:\tab"},
    };
    for (const Case& c : cases) {
        StringListC lines;
        lines.AllowDuplicates(true);
        // The span carries the length, so the NUL in the last case reaches the writer instead of
        // ending the string early.
        lines.Append(StringC(CharSpanC(c.line.data(), static_cast<unsigned>(c.line.size()))));
        // The neighbour shows whether the line before it swallows what follows.
        lines.Append("Quorvel*next:\t1");
        ASSERT_TRUE(WriteResFile(lines));
        std::string text = Read(file);
        EXPECT_EQ(text, c.written + "Quorvel*next:\t1\n") << c.line;
        EXPECT_EQ(Lines(text), (std::vector<std::string>{c.readBack, "Quorvel*next:\t1"}))
            << c.line;
    }
}

TEST_F(ResourceFileTest, StartUpCleanUp)
{
    const std::string font = "Quorvel*viewDA.fontList:\tfixed\n";
    // Clean-up gives a name that starts with "*" the Quorvel prefix, collapses a doubled "*",
    // keeps the last of duplicate resources in the first one's place, drops the mainShell.width
    // and taskVBox.height entries and renames viewDA.font to viewDA.fontList. When it does
    // rewrite, rules are broken over lines as WriteResFile breaks them.
    struct Case {
        std::string before;
        std::string after;  // empty: not rewritten
    } cases[] = {
        {"Quorvel*a:\t1\n" + font, ""},
        {"*a:\t1\n*viewDA.fontList:\tfixed\n", "Quorvel*a:\t1\n" + font},
        {"Quorvel*checkInterval:\t60\nQuorvel*b:\t2\nQuorvel*checkInterval:\t30\n" + font,
         "Quorvel*checkInterval:\t30\nQuorvel*b:\t2\n" + font},
        {"Quorvel*mainShell.width:\t500\nQuorvel*a:\t1\nQuorvel*msgBox*taskVBox.height:\t3\n" +
             font,
         "Quorvel*a:\t1\n" + font},
        {"Quorvel**a:\t1\n" + font, "Quorvel*a:\t1\n" + font},
        {"Quorvel*viewDA.font:\tfixed\nQuorvel*a:\t1\n", font + "Quorvel*a:\t1\n"},
        // A last line without a line feed, a rule value without a final ";".
        {"Quorvel*viewDA.font:\tfixed\nQuorvel*alerts:\tFrom: a\t:: beep",
         font + "Quorvel*alerts:\t\\\nFrom: a\t:: beep\n"},
        // A value ending in an escaped backslash swallows nothing.
        {"Quorvel*a:\tC:\\\\\nQuorvel*a:\t2\n" + font, "Quorvel*a:\t2\n" + font},
    };
    for (const Case& c : cases) {
        Write("rc", c.before);
        struct stat before;
        ASSERT_EQ(stat(file.c_str(), &before), 0);
        CleanResFile();
        struct stat after;
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        if (c.after.empty()) {
            // A rewrite puts a new file in the old one's place, so the same inode number shows
            // that none took place; equal text alone would not.
            EXPECT_EQ(after.st_ino, before.st_ino) << c.before;
            EXPECT_EQ(Read(file), c.before);
        } else {
            EXPECT_EQ(Read(file), c.after) << c.before;
        }
    }
    // With no file there is nothing to clean, and clean-up must not create one.
    unlink(file.c_str());
    CleanResFile();
    EXPECT_NE(access(file.c_str(), F_OK), 0);
}

// A new file is private, an old one keeps its mode, and a link keeps
// pointing at the file it names, which is replaced.
TEST_F(ResourceFileTest, ModeAndLinks)
{
    StringListC lines;
    lines.Append("Quorvel*a:\t1");
    ASSERT_TRUE(WriteResFile(lines));
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // 0640 differs from the mode of a new file, so the second write can only pass by taking over
    // the old mode.
    chmod(file.c_str(), 0640);
    ASSERT_TRUE(WriteResFile(lines));
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    std::string target = Write("kept-elsewhere", "Quorvel*old:\t1\n");
    // symlink fails if the name is already taken, so the plain file has to go first.
    unlink(file.c_str());
    ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
    ASSERT_TRUE(WriteResFile(lines));
    // lstat looks at the link itself; stat would follow it and report the target.
    ASSERT_EQ(lstat(file.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Read(target), "Quorvel*a:\t1\n");
}

// A full disk (here: a file-size limit) leaves the old file and says so.
TEST_F(ResourceFileTest, FullDiskKeepsTheOldFile)
{
    const std::string old = "Quorvel*a:\t1\n";
    Write("rc", old);
    StringListC lines;
    lines.Append(StringC(("Quorvel*big:\t" + std::string(100000, 'x')).c_str()));
    // The write runs in a child process, because the lowered limit would stay in force for the
    // tests that follow. The pipe brings back what the child reported.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    if (pid == 0) {
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with EFBIG instead, an ordinary error like that of a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // The line is over 100000 bytes long, so 4096 stops the write part of the way.
        struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        CapturingReporter reporter;
        bool written = WriteResFile(lines);
        // A wrong success shows up as a "written" line in the text that the parent compares.
        std::string text = (written ? "written\n" : "") + reporter.AllText();
        ssize_t n = write(report[1], text.data(), text.size());
        // _exit leaves without running the exit handlers and stream buffers copied from the test
        // program.
        _exit(n == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    // read sees the end of the pipe only when every write end is closed, this copy included.
    close(report[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said, "Could not write resource file: " + file + "\n" + strerror(EFBIG));
    EXPECT_EQ(Read(file), old);
    // No partly written file may stay behind under the .qrv-sav name either.
    EXPECT_NE(access((file + ".qrv-sav").c_str(), F_OK), 0);
}

// Killed at any point of a large rewrite, the file is wholly the old or
// wholly the new one.
TEST_F(ResourceFileTest, KilledRewriteLeavesOldOrNew)
{
    // Each version is about 4 MB (4000 lines of some 1015 bytes), so a rewrite lasts long enough
    // to be interrupted. One is filled with a, the other with b, so a mixture or a cut-off file
    // equals neither text.
    StringListC versions[2];
    std::string texts[2];
    for (int v = 0; v < 2; v++) {
        versions[v].AllowDuplicates(true);
        std::string value(1000, v == 0 ? 'a' : 'b');
        for (int i = 0; i < 4000; i++) {
            std::string line = "Quorvel*r" + std::to_string(i) + ":\t" + value;
            versions[v].Append(line.c_str());
            texts[v] += line + "\n";
        }
    }
    Write("rc", texts[0]);
    // The lists are built before the fork, so the child's time goes into the write itself.
    auto start = [&](int v) {
        pid_t pid = fork();
        if (pid == 0)
            _exit(WriteResFile(versions[v]) ? 0 : 1);
        return pid;
    };
    // One undisturbed rewrite is timed first; its length sets the range for the kills.
    auto begun = std::chrono::steady_clock::now();
    int status = 0;
    pid_t whole = start(1);
    ASSERT_EQ(waitpid(whole, &status, 0), whole);
    ASSERT_EQ(status, 0);
    long span = std::chrono::duration_cast<std::chrono::microseconds>(
                    std::chrono::steady_clock::now() - begun)
                    .count();
    ASSERT_EQ(Read(file), texts[1]);
    // The seed is fixed, but the delays still depend on the measured span.
    std::mt19937 random(12345);
    // Index of the version the file holds now; each round tries to replace it with the other one.
    int current = 1;
    for (int round = 0; round < 8; round++) {
        pid_t pid = start(1 - current);
        // A delay from 0 to span microseconds spreads the kills from the child's start to about
        // the end of its work. A child that has already finished can still be signalled, as it has
        // not been waited for.
        usleep(static_cast<useconds_t>(random() % (span + 1)));
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        std::string now = Read(file);
        // Both outcomes are right. After a completed replacement the roles swap, so the next round
        // again writes a version that differs from the file.
        bool isOld = now == texts[current], isNew = now == texts[1 - current];
        EXPECT_TRUE(isOld || isNew) << "round " << round << ": " << now.size() << " bytes";
        if (isNew)
            current = 1 - current;
    }
}
