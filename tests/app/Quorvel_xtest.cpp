// The program as a user starts it: a private home, spool and resource file,
// quorvel run as a child process on the test's X server, and what it shows
// to the window system (the main shell's class, icon name and icon) as new
// mail arrives and an alert rule and a filing rule act on it; then SIGTERM
// and a second start over the same files.
#include <gtest/gtest.h>

#include "tests/support/CommandOutput.h"
#include "tests/support/Screenshot.h"
#include "tests/support/XvfbEnvironment.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes, bool append = false)
{
    std::ofstream out(path, append ? std::ios::binary | std::ios::app : std::ios::binary);
    out << bytes;
}

std::vector<std::string> DirEntries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* stream = opendir(dir.c_str())) {
        while (dirent* entry = readdir(stream)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        }
        closedir(stream);
    }
    return names;
}

std::string Message(const char* from, const char* subject, const char* status, int n)
{
    std::string text = std::string("From ") + from + " Mon Dec 14 10:0" + std::to_string(n) +
                       ":00 2026\n";
    text += std::string("From: ") + from + "\n";
    text += "To: tester@example.org\n";
    text += std::string("Subject: ") + subject + "\n";
    text += "Date: Mon, 14 Dec 2026 10:0" + std::to_string(n) + ":00 +0000\n";
    text += "Message-Id: <m" + std::to_string(n) + "@example.org>\n";
    if (status)
        text += std::string("Status: ") + status + "\n";
    text += "\nLine one of message " + std::to_string(n) + ".\nLine two.\n\n";
    return text;
}

// One run of the program with its output lines on a pipe.
class QuorvelRun {
public:
    QuorvelRun(const std::vector<std::string>& env, const std::string& errFile)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(err, 2);
            close(out[0]);
            close(out[1]);
            std::vector<char*> envp;
            for (const std::string& e : env)
                envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            char* argv[] = {const_cast<char*>(QUORVEL_BINARY), const_cast<char*>("-D"),
                            const_cast<char*>("1"), nullptr};
            execve(QUORVEL_BINARY, argv, envp.data());
            _exit(127);
        }
        close(out[1]);
        fd = out[0];
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    ~QuorvelRun()
    {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0)
            close(fd);
    }

    // Reads the output until a line equal to text arrives; false after the
    // deadline or when the program ended.
    bool WaitForLine(const std::string& text, int seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            char block[4096];
            ssize_t n = read(fd, block, sizeof block);
            if (n > 0)
                output.append(block, static_cast<size_t>(n));
            if (output.find("\n" + text + "\n") != std::string::npos ||
                output.rfind(text + "\n", 0) == 0)
                return true;
            if (n == 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The raw wait status.
    int Terminate(int signal = SIGTERM)
    {
        kill(pid, signal);
        int status = -1;
        waitpid(pid, &status, 0);
        reaped = true;
        return status;
    }

    pid_t pid = -1;
    std::string output;

private:
    int fd = -1;
    bool reaped = false;
};

class QuorvelProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quorvel-e2e.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        for (const char* sub : {"/home", "/tmp", "/mail"})
            mkdir((dir + sub).c_str(), 0700);
        spool = dir + "/spool";
        std::string mbox;
        for (int n = 1; n <= 3; n++)
            mbox += Message("alice@example.org", "Old news", "RO", n);
        WriteFile(spool, mbox);
        WriteFile(dir + "/mailcap", "text/plain; cat %s; copiousoutput\n");
        WriteFile(dir + "/fake-sendmail", "#!/bin/sh\necho \"$@\" >> " + dir +
                                              "/sent.args\ncat >> " + dir + "/sent.mail\n");
        chmod((dir + "/fake-sendmail").c_str(), 0700);
        WriteFile(dir + "/quorvelrc", "Quorvel*versionNumber:\t1.3.3\n"
                                      "Quorvel*checkInterval:\t1\n"
                                      "Quorvel*confirmFolderType:\tFalse\n"
                                      "Quorvel*sendmailCmd:\t" +
                                          dir +
                                          "/fake-sendmail -oi\n"
                                          "Quorvel*alerts:\tFrom: bob\t:: cp %m " +
                                          dir +
                                          "/alerted;\n"
                                          "Quorvel*automaticFilingRules:\tSubject: file-me\t:: " +
                                          dir + "/mail/filed;\n");
        display = XOpenDisplay(XvfbEnvironment::DisplayName().c_str());
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    std::vector<std::string> Environment() const
    {
        return {"HOME=" + dir + "/home",
                "MAIL=" + spool,
                "QUORVELRC=" + dir + "/quorvelrc",
                "TMPDIR=" + dir + "/tmp",
                "MAILCAPS=" + dir + "/mailcap",
                "DISPLAY=" + XvfbEnvironment::DisplayName(),
                "LOGNAME=tester",
                "SHELL=/bin/sh",
                "PATH=/usr/bin:/bin",
                "XUSERFILESEARCHPATH=" QRV_SOURCE_DIR "/app/resources/%N",
                "HELPCARD_PATH=" QRV_SOURCE_DIR "/app/resources/%N",
                "XBMLANGPATH=" QRV_SOURCE_DIR "/app/resources/bitmaps/%B",
                "ASAN_OPTIONS=detect_leaks=0"};
    }

    // The top-level window of class "mainShell", "Quorvel"; 0 when none.
    Window MainShell()
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count && !found; i++) {
            XClassHint hint = {};
            if (!XGetClassHint(display, children[i], &hint))
                continue;
            if (std::strcmp(hint.res_name, "mainShell") == 0 &&
                std::strcmp(hint.res_class, "Quorvel") == 0)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (children)
            XFree(children);
        return found;
    }

    std::string IconName(Window w)
    {
        char* name = nullptr;
        std::string text;
        if (XGetIconName(display, w, &name) && name)
            text = name;
        if (name)
            XFree(name);
        return text;
    }

    Pixmap IconPixmap(Window w)
    {
        Pixmap pixmap = 0;
        if (XWMHints* hints = XGetWMHints(display, w)) {
            if (hints->flags & IconPixmapHint)
                pixmap = hints->icon_pixmap;
            XFree(hints);
        }
        return pixmap;
    }

    // Polls until the icon name is the text; the last name seen otherwise.
    std::string WaitForIconName(Window w, const std::string& text, int seconds)
    {
        std::string name;
        for (int i = 0; i < seconds * 20; i++) {
            name = IconName(w);
            if (name == text)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return name;
    }

    std::string dir;
    std::string spool;
    Display* display = nullptr;
};

// What the in-box holds once the two arrivals were checked: one filed away
// (saved elsewhere, marked for deletion here), one new.
#define EXPECTED_AFTER_ARRIVAL                                                                     \
    "Quorvel: In-Box (5 messages, 1 new/unread, 1 saved, 1 marked for deletion)"

// Processes other than this one whose command line holds the text.
int ProcessesNaming(const std::string& text)
{
    int count = 0;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            int pid = std::atoi(entry->d_name);
            if (pid <= 0 || pid == getpid())
                continue;
            std::string line = ReadFile("/proc/" + std::string(entry->d_name) + "/cmdline");
            if (line.find(text) != std::string::npos)
                count++;
        }
        closedir(proc);
    }
    return count;
}

TEST(QuorvelVersion, PrintsVersionWithoutDisplay)
{
    int status = -1;
    std::string out = CommandOutput("env -u DISPLAY " QUORVEL_BINARY " -v", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "1.3.3-990123-linux\n");
}

TEST_F(QuorvelProgram, ShowsTheInBoxTakesNewMailAndExitsOnSigterm)
{
    const std::string filed = Message("bob@example.org", "file-me now", nullptr, 4);
    const std::string arrival = Message("bob@example.org", "plain hello", nullptr, 5);
    {
        QuorvelRun run(Environment(), dir + "/stderr");
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << ReadFile(dir + "/stderr");
        Window shell = MainShell();
        ASSERT_NE(shell, 0u);
        EXPECT_EQ(WaitForIconName(shell, "Quorvel: In-Box (3 messages)", 10),
                  "Quorvel: In-Box (3 messages)");
        Pixmap readIcon = IconPixmap(shell);
        EXPECT_NE(readIcon, 0u);

        WriteFile(spool, filed + arrival, true);
        const std::string expected = EXPECTED_AFTER_ARRIVAL;
        EXPECT_EQ(WaitForIconName(shell, expected, 10), expected);
        EXPECT_NE(IconPixmap(shell), readIcon);
        SaveScreenshot("quorvel-main-window");
        // Later checks find nothing more.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(IconName(shell), expected);

        // The alert command got the message as it stands in the spool,
        // without its separator line; its file is gone.
        std::string alerted = ReadFile(dir + "/alerted");
        std::string body = arrival.substr(arrival.find('\n') + 1);
        EXPECT_EQ(alerted + "\n", body);
        for (int i = 0; i < 100 && !DirEntries(dir + "/tmp").empty(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(DirEntries(dir + "/tmp").empty());
        EXPECT_NE(ReadFile(dir + "/mail/filed").find("Subject: file-me now"), std::string::npos);

        std::string before = ReadFile(spool);
        int status = run.Terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadFile(spool), before);
        EXPECT_TRUE(DirEntries(dir + "/tmp").empty());
        EXPECT_EQ(ProcessesNaming(dir), 0);
    }
    // The index file kept the statuses the first run gave.
    QuorvelRun again(Environment(), dir + "/stderr");
    ASSERT_TRUE(again.WaitForLine("MainLoop", 60)) << again.output;
    Window shell = MainShell();
    ASSERT_NE(shell, 0u);
    const std::string expected = EXPECTED_AFTER_ARRIVAL;
    EXPECT_EQ(WaitForIconName(shell, expected, 10), expected);
    int status = again.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(QuorvelProgram, AHangUpSavesTheChangedInBox)
{
    {
        QuorvelRun run(Environment(), dir + "/stderr");
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << ReadFile(dir + "/stderr");
        Window shell = MainShell();
        ASSERT_NE(shell, 0u);
        WriteFile(spool, Message("bob@example.org", "file-me now", nullptr, 4), true);
        const std::string filed = "Quorvel: In-Box (4 messages, 1 saved, 1 marked for deletion)";
        EXPECT_EQ(WaitForIconName(shell, filed, 10), filed);
        int status = run.Terminate(SIGHUP);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string kept = ReadFile(spool);
    EXPECT_EQ(kept.find("file-me now"), std::string::npos);
    EXPECT_NE(kept.find("Old news"), std::string::npos);
    EXPECT_NE(ReadFile(dir + "/mail/filed").find("file-me now"), std::string::npos);
}

// The welcome file goes out on the start that made the resource file, and
// only then; the file itself stays for the next user.
TEST_F(QuorvelProgram, TheFirstStartMailsTheWelcomeOnce)
{
    // The transport and the version (no first-start questions) come from
    // the user's display resources: there is no resource file yet.
    unlink((dir + "/quorvelrc").c_str());
    WriteFile(dir + "/xenvironment", "Quorvel*sendmailCmd:\t" + dir +
                                         "/fake-sendmail -oi\n"
                                         "Quorvel*versionNumber:\t1.3.3\n");
    WriteFile(dir + "/welcome", "Subject: Welcome\n\nHello and welcome.\n");
    std::vector<std::string> env = Environment();
    env.push_back("QRVWELCOME=" + dir + "/welcome");
    env.push_back("XENVIRONMENT=" + dir + "/xenvironment");
    for (int start = 0; start < 2; start++) {
        QuorvelRun run(env, dir + "/stderr");
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << ReadFile(dir + "/stderr");
        for (int i = 0; i < 100 && ReadFile(dir + "/sent.mail").empty(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int status = run.Terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(ReadFile(dir + "/sent.mail"), "Subject: Welcome\n\nHello and welcome.\n");
    EXPECT_EQ(ReadFile(dir + "/sent.args"), "-oi -oi -oem tester\n");
    EXPECT_EQ(ReadFile(dir + "/welcome"), "Subject: Welcome\n\nHello and welcome.\n");
    struct stat status;
    ASSERT_EQ(stat((dir + "/quorvelrc").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

}  // namespace

// Each way out, with the in-box changed by a filing rule: the ways that
// save leave exactly the old messages, the others leave the spool exactly
// as it was, the filed message still there.
TEST_F(QuorvelProgram, EveryExitPathLeavesTheInBoxExactlyRight)
{
    const std::string old = ReadFile(spool);
    const std::string filed = Message("bob@example.org", "file-me now", nullptr, 4);
    WriteFile(dir + "/quorvelrc",
              "Quorvel*confirmExit:\tFalse\nQuorvel*confirmSaveOnExit:\tFalse\n", true);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const struct {
        const char* name;
        int signal;  // 0: the window manager's close
        bool saves;
    } paths[] = {
        {"hang-up", SIGHUP, true},
        {"interrupt", SIGINT, false},
        {"terminate", SIGTERM, false},
        {"window manager's close", 0, true},
    };
    for (const auto& path : paths) {
        WriteFile(spool, old);
        unlink((dir + "/mail/filed").c_str());
        QuorvelRun run(Environment(), dir + "/stderr");
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << path.name << ReadFile(dir + "/stderr");
        Window shell = MainShell();
        ASSERT_NE(shell, 0u) << path.name;
        WriteFile(spool, filed, true);
        const std::string changed = "Quorvel: In-Box (4 messages, 1 saved, 1 marked for deletion)";
        ASSERT_EQ(WaitForIconName(shell, changed, 10), changed) << path.name;
        int status = -1;
        if (path.signal) {
            status = run.Terminate(path.signal);
        } else {
            XEvent event = {};
            event.xclient.type = ClientMessage;
            event.xclient.window = shell;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, shell, False, NoEventMask, &event);
            XFlush(display);
            waitpid(run.pid, &status, 0);
            run.Terminate(0);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path.name << " " << status;
        EXPECT_EQ(ReadFile(spool), path.saves ? old : old + filed) << path.name;
        EXPECT_NE(ReadFile(dir + "/mail/filed").find("file-me now"), std::string::npos)
            << path.name;
    }
}
