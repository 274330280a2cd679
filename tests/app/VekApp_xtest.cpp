// The application base in child processes of the test: its options, the
// orderly exit and the cases that cannot be cancelled, X errors, broken
// pipes, and the leader/follower protocol between two programs.
#include <gtest/gtest.h>

#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "toolkit/HelpC.h"
#include "shell/ModalQuery.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"

#include <Xm/MessageB.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Each case forks a child process that builds an application with NewApp, drives it to its end and
// records with Log what it saw on the way. The parent waits, then compares the wait status, the
// log text and the captured error stream with what it expects. Expectations stay in the parent,
// because a failure noted in a child would be lost with it. logFd is set in the child after the
// fork, so Log writes to a file only there. RunInChild handles one child at a time; the leader and
// follower case forks its leader itself, as two programs must run together.
static int logFd = -1;

// Formats into a fixed buffer, so a line is cut at 511 characters. dprintf writes straight to the
// descriptor, and the line is kept even if the process ends by _exit right afterwards.
static void Log(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    dprintf(logFd, "%s\n", line);
}

// A file that cannot be opened reads as an empty string, so a child that never made its log shows
// up as a mismatch in the comparison.
static std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What is left of a child once it has ended. The initial status of -1 does not count as a normal
// exit, nor does death by a signal, so ExitedWith is false for both whatever code is asked for.
struct ChildResultT {
    int status = -1;  // raw wait status
    std::string log;
    std::string errors;

    bool ExitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Makes the directory on the first call and returns the same one afterwards.
static std::string TestDir()
{
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/vekapp_xtest.XXXXXX";
        if (mkdtemp(pattern))
            dir = pattern;
        // Children inherit the exit handler through fork, and one that leaves by exit() runs it
        // too. Comparing process ids leaves the removal to the process that made the directory.
        // rmdir takes only an empty directory, which is why the tests unlink their files.
        static pid_t owner = getpid();
        std::atexit([] {
            if (getpid() == owner)
                rmdir(dir.c_str());
        });
    }
    return dir;
}

// Runs body in a child process with its log lines and error stream kept;
// body ends the process itself (a body that returns gives status 99).
static ChildResultT RunInChild(const std::function<void()>& body)
{
    // Counted in the parent, so each call gets file names of its own: child1.log and child1.err,
    // then child2.log and so on.
    static int serial = 0;
    std::string base = TestDir() + "/child" + std::to_string(++serial);
    std::string logPath = base + ".log";
    std::string errPath = base + ".err";
    // Output still buffered here would be copied into the child and could be printed a second time
    // when the child exits.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Messages that Xlib and Xt print on the error stream now land in the file too, not just
        // those of the application.
        dup2(err, 2);
        body();
        // _exit skips the exit handlers and the stdio buffers inherited from the parent.
        _exit(99);
    }
    ChildResultT result;
    // A signal in the parent may interrupt the wait. The files are read only after the child has
    // ended, when they are complete.
    while (waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {}
    result.log = ReadAll(logPath);
    result.errors = ReadAll(errPath);
    unlink(logPath.c_str());
    unlink(errPath.c_str());
    return result;
}

// Builds a command line as main() would receive it. The vector and the count are static because
// the application is given their addresses, and app->argv is read after this returns. A second
// call would clear the vector under the first application, so it is one call for each process.
static VekAppC* NewApp(std::vector<const char*> words)
{
    static std::vector<char*> argv;
    argv.clear();
    for (const char* word : words)
        argv.push_back(strdup(word));
    argv.push_back(nullptr);
    static int argc;
    // The count comes from words, not argv, and so leaves out the closing null pointer.
    argc = static_cast<int>(words.size());
    InstallHelp();
    return new VekAppC(&argc, argv.data(), "quorvel", "Quorvel");
}

// An exit callback that logs its name, the record and the exit signal,
// and cancels when its name starts with '!'.
static void LogExit(void* callData, void* clientData)
{
    ExitRecordT* record = static_cast<ExitRecordT*>(callData);
    const char* name = static_cast<const char*>(clientData);
    Log("%s forced=%d signal=%d", name, record->forced ? 1 : 0, vekApp->ExitSignal());
    if (name[0] == '!')
        record->cancel = true;
}

// With an empty event mask the server delivers the event to the client that created the window,
// here the application itself, whatever events it selected. The message therefore comes back
// through the main loop like one from another program.
static void SendToSelf(VekAppC* app, Atom type, Atom word0)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = app->AppWindow();
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(word0);
    XSendEvent(app->display, app->AppWindow(), False, NoEventMask, &event);
    XFlush(app->display);
}

// The exit as the user asks for it, in the form of a timer callback. Exit callbacks see forced=0,
// unlike an exit brought on by a signal.
static void ExitByUserCB(XtPointer, XtIntervalId*)
{
    VekAppC::DoExit(nullptr, nullptr, nullptr);
}

TEST(VekApp, OptionsAreConsumedAndTheRestKept)
{
    // remaining is app->argv joined with spaces, which does not hold the program name. The first
    // case thus logs "+inbox|2|0": one word left, debug level 2, memory mapping off.
    struct Case {
        std::vector<const char*> words;
        const char* remaining;
        int debug;
        bool memoryMapping;
    } cases[] = {
        {{"quorvel", "-D", "2", "-noMemMap", "+inbox"}, "+inbox", 2, false},
        {{"quorvel", "noMemMap", "editHelp", "-privateColors"}, "", 0, false},
        {{"quorvel", "-D2", "--noMemMap", "NoMemMap"}, "-D2 --noMemMap NoMemMap", 0, true},
        // Without a number after it "-D" stays, to be refused.
        {{"quorvel", "+a", "-D"}, "+a -D", 0, true},
        {{"quorvel", "-D", "x", "+a"}, "-D x +a", 0, true},
        {{"quorvel", "-D", "1x"}, "-D 1x", 0, true},
    };
    for (const Case& c : cases) {
        ChildResultT result = RunInChild([&] {
            VekAppC* app = NewApp(c.words);
            std::string words;
            for (int i = 0; i < app->argc; i++)
                words += (i ? " " : "") + std::string(app->argv[i]);
            Log("%s|%d|%d", words.c_str(), DebugLevel(), MemoryMappingOk() ? 1 : 0);
            // Reset only after the level has been logged; the exit itself then runs at level 0.
            SetDebugLevel(0);
            VekAppC::DoExit(nullptr, nullptr, nullptr);
        });
        EXPECT_TRUE(result.ExitedWith(0)) << result.errors;
        std::ostringstream expected;
        expected << c.remaining << "|" << c.debug << "|" << (c.memoryMapping ? 1 : 0) << "\n";
        EXPECT_EQ(result.log, expected.str());
    }
}

TEST(VekApp, LowerCaseDIsTheToolkitsDisplayOption)
{
    // Xt accepts "-d" as short for "-display" and fails to open a display called "2". Had NewApp
    // returned, the status would be 99 instead of 1.
    ChildResultT result = RunInChild([] { NewApp({"quorvel", "-d", "2"}); });
    EXPECT_TRUE(result.ExitedWith(1));
    EXPECT_EQ(result.errors, "quorvel:  Can't open display\n");
}

TEST(VekApp, ExitCallbacksRunLastFirstUntilOneCancels)
{
    ChildResultT result = RunInChild([] {
        VekAppC* app = NewApp({"quorvel"});
        app->AddExitCallback(LogExit, const_cast<char*>("A"));
        app->AddExitCallback(LogExit, const_cast<char*>("!B"));
        app->AddExitCallback(LogExit, const_cast<char*>("C"));
        // Returns, because "!B" cancels. C was added last and runs first; A is never reached on
        // this pass.
        VekAppC::DoExit(nullptr, nullptr, nullptr);
        Log("exit cancelled");
        app->RemoveExitCallback(LogExit, const_cast<char*>("!B"));
        raise(SIGINT);  // works again, and leads to the exit from the loop
        app->MainLoop();
    });
    EXPECT_TRUE(result.ExitedWith(0)) << result.errors;
    // The first pass stops at "!B". The second runs without it, so C is followed by A, both with
    // signal 2, which is SIGINT.
    EXPECT_EQ(result.log, "C forced=0 signal=0\n"
                          "!B forced=0 signal=0\n"
                          "exit cancelled\n"
                          "C forced=1 signal=2\n"
                          "A forced=1 signal=2\n");
}

TEST(VekApp, EachExitSignalIsKeptForTheExitCallbacks)
{
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
        ChildResultT result = RunInChild([&] {
            VekAppC* app = NewApp({"quorvel"});
            app->AddExitCallback(LogExit, const_cast<char*>("exit"));
            // The signal comes before the loop starts and must still lead to an orderly exit from
            // it. Under the default action the child would be killed, and ExitedWith(0) would
            // fail.
            kill(getpid(), signal);
            app->MainLoop();
        });
        EXPECT_TRUE(result.ExitedWith(0)) << signal << result.errors;
        EXPECT_EQ(result.log, "exit forced=1 signal=" + std::to_string(signal) + "\n");
    }
}

// Stands in for the user while a dialog waits. It sends the signal from inside the wait and gives
// no answer, so that the signal alone can end it.
static int SignalWhileAsked(Widget, void*)
{
    kill(getpid(), SIGTERM);
    return QUERY_WAITING;
}

// Both branches log a line once their wait returns. The expected logs hold neither line, so a wait
// that came back would fail the comparison.
static void AskOrTell(const char* wait)
{
    if (std::strcmp(wait, "question") == 0) {
        Widget dialog = XmCreateQuestionDialog(vekApp->AppShell(), XtText("ask"), nullptr, 0);
        int answer = 0;
        Log("answer=%d", QueryLoop(dialog, &answer));
    } else {
        vekApp->PopupMessage("Something to read.", XmDIALOG_INFORMATION);
        Log("message closed");
    }
}

// A question or a message on the screen must not hold off an exit signal:
// the exit runs from inside the wait, which never returns.  Before the main
// loop the application is still being made, and the process just ends.
TEST(VekApp, AnExitSignalEndsTheProgramFromAModalWait)
{
    for (bool inMainLoop : {false, true}) {
        for (const char* wait : {"question", "message"}) {
            ChildResultT result = RunInChild([&] {
                VekAppC* app = NewApp({"quorvel"});
                app->AddExitCallback(LogExit, const_cast<char*>("exit"));
                SetQueryResponder(SignalWhileAsked, nullptr);
                // At start-up the process should end inside this call. The timer below then serves
                // the other case, where the wait has to begin inside the main loop.
                if (!inMainLoop)
                    AskOrTell(wait);
                XtAppAddTimeOut(
                    app->context, 0,
                    [](XtPointer data, XtIntervalId*) { AskOrTell(static_cast<char*>(data)); },
                    const_cast<char*>(wait));
                app->MainLoop();
            });
            SCOPED_TRACE(std::string(wait) + (inMainLoop ? " in the main loop" : " at start-up"));
            EXPECT_TRUE(result.ExitedWith(0)) << result.errors;
            // At start-up the exit callback is already registered, yet it must not run, hence the
            // empty log. In the main loop it runs with 15, which is SIGTERM.
            EXPECT_EQ(result.log, inMainLoop ? "exit forced=1 signal=15\n" : "");
        }
    }
}

static Window keptWindow = 0;

// Logs the window's id for the parent and asks to cancel, which this kind of exit is expected to
// disregard.
static void KeepWindow(void* callData, void*)
{
    ExitRecordT* record = static_cast<ExitRecordT*>(callData);
    // The window outlives the process, so the test can read its command.
    XSetCloseDownMode(vekApp->display, RetainPermanent);
    Log("forced=%d window=%lu", record->forced ? 1 : 0, vekApp->AppWindow());
    record->cancel = true;
}

TEST(VekApp, SaveYourselfRunsEveryCallbackAndStoresTheCommandLine)
{
    ChildResultT result = RunInChild([] {
        VekAppC* app = NewApp({"quorvel", "-D", "0", "+inbox"});
        app->AddExitCallback(KeepWindow, nullptr);
        // Added last, so it runs first. It cancels as well, and KeepWindow must be called all the
        // same.
        app->AddExitCallback(LogExit, const_cast<char*>("!second"));
        Atom protocols = XInternAtom(app->display, "WM_PROTOCOLS", False);
        SendToSelf(app, protocols, XInternAtom(app->display, "WM_SAVE_YOURSELF", False));
        app->MainLoop();
    });
    EXPECT_TRUE(result.ExitedWith(0)) << result.errors;
    // rfind with position 0 matches only at the start of the log, which fixes the order of the two
    // callbacks.
    ASSERT_EQ(result.log.rfind("!second forced=1 signal=0\nforced=1 window=", 0), 0u) << result.log;
    // The 7 skips the length of "window=", leaving the decimal id.
    keptWindow = std::strtoul(result.log.c_str() + result.log.find("window=") + 7, nullptr, 10);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    char** words = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetCommand(display, keptWindow, &words, &count));
    std::string command;
    for (int i = 0; i < count; i++)
        command += std::string(i ? " " : "") + words[i];
    // The stored command holds the full line, with the program name and the "-D 0" that the
    // application takes out of its own argv.
    EXPECT_EQ(command, "quorvel -D 0 +inbox");
    XFreeStringList(words);
    XKillClient(display, AllTemporary);
    XCloseDisplay(display);
}

TEST(VekApp, LostDisplayEndsTheProgramAndCannotBeCancelled)
{
    ChildResultT result = RunInChild([] {
        VekAppC* app = NewApp({"quorvel"});
        app->AddExitCallback(LogExit, const_cast<char*>("!veto"));
        // Cuts the connection from the client's side, so the XSync that follows meets a dead
        // socket.
        shutdown(ConnectionNumber(app->display), SHUT_RDWR);
        XSync(app->display, False);
        Log("not reached");
    });
    EXPECT_TRUE(result.ExitedWith(0)) << result.errors;
    // 13 is SIGPIPE. The callback asks to cancel, but the program ends anyway and "not reached" is
    // missing from the log.
    EXPECT_EQ(result.log, "!veto forced=1 signal=13\n");
    EXPECT_NE(result.errors.find("quorvel: "), std::string::npos) << result.errors;
    // The loss may be noticed as a broken pipe or as another I/O error, and each has its own
    // wording.
    bool reported = result.errors.find(" broken (Server error - EPIPE).") != std::string::npos ||
                    result.errors.find(": fatal IO error on X Server \"") != std::string::npos;
    EXPECT_TRUE(reported) << result.errors;
}

TEST(VekApp, ProtocolErrorIsReportedAndTheProgramGoesOn)
{
    ChildResultT result = RunInChild([] {
        VekAppC* app = NewApp({"quorvel"});
        // No pixmap has this id, so the server answers with BadPixmap. Errors arrive
        // asynchronously; the XSync makes sure this one has been handled before "went on" is
        // logged.
        XFreePixmap(app->display, 0x7fffff);
        XSync(app->display, False);
        Log("went on");
        VekAppC::DoExit(nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(result.ExitedWith(0)) << result.errors;
    EXPECT_EQ(result.log, "went on\n");
    // The wording of the X error database.
    for (const char* text : {"\nX Error of failed request:  BadPixmap (invalid Pixmap parameter)\n",
                             "\n  Major opcode of failed request:  54 (X_FreePixmap)\n",
                             "\n  Resource id in failed request:  0x7fffff\n",
                             "\n  Serial number of failed request:  "})
        EXPECT_NE(result.errors.find(text), std::string::npos) << text << "\n" << result.errors;
}

TEST(VekApp, BrokenPipeIsAWriteErrorNotAnExit)
{
    ChildResultT result = RunInChild([] {
        VekAppC* app = NewApp({"quorvel"});
        app->AddExitCallback(LogExit, const_cast<char*>("exit"));
        int fds[2];
        if (pipe(fds) != 0)
            _exit(98);
        // With no reader left, the write below raises SIGPIPE, which would kill the process under
        // the default action.
        close(fds[0]);
        errno = 0;
        ssize_t written = write(fds[1], "x", 1);
        Log("write %zd %s", written, errno == EPIPE ? "EPIPE" : "other");
        // The loop runs for 50 ms before the user's exit. If the broken pipe had been taken for an
        // exit signal, the callback would log forced=1 and signal 13 instead.
        XtAppAddTimeOut(app->context, 50, ExitByUserCB, nullptr);
        app->MainLoop();
    });
    EXPECT_TRUE(result.ExitedWith(0)) << result.errors;
    EXPECT_EQ(result.log, "write -1 EPIPE\nexit forced=0 signal=0\n");
}

// After the messages sent before it, a marker message asks for the user's
// exit: whatever came first has been handled by then.
static Atom markerAtom = 0;

// The exit is put off to a timer so that it starts from the loop, after this handler has returned.
static void MarkerHandler(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (event->type == ClientMessage && event->xclient.message_type == markerAtom)
        XtAppAddTimeOut(vekApp->context, 0, ExitByUserCB, nullptr);
}

TEST(VekApp, CancelMessageIsIgnoredUnlessAFollower)
{
    // Unset, zero, no number, a number with trailing text, and a well-formed number: none of them
    // may turn the application into a follower.
    const char* leads[] = {nullptr, "0", "abc", "12x", "4194301"};
    for (const char* lead : leads) {
        ChildResultT result = RunInChild([&] {
            if (lead)
                setenv("VKT_LEAD_WINDOW", lead, 1);
            else
                unsetenv("VKT_LEAD_WINDOW");
            VekAppC* app = NewApp({"quorvel"});
            app->AddExitCallback(LogExit, const_cast<char*>("exit"));
            markerAtom = XInternAtom(app->display, "TEST_MARKER", False);
            // Client messages belong to no event mask, so the handler has to be registered as
            // nonmaskable, the True here.
            XtAddEventHandler(app->appShell, NoEventMask, True, MarkerHandler, nullptr);
            SendToSelf(app, XInternAtom(app->display, "_VKT_PROPERTY", False),
                       XInternAtom(app->display, "_VKT_CANCEL", False));
            SendToSelf(app, markerAtom, 0);
            app->MainLoop();
        });
        EXPECT_TRUE(result.ExitedWith(0)) << (lead ? lead : "unset") << result.errors;
        // forced=0 shows that the marker brought the exit. A cancel message that was obeyed gives
        // forced=1, as the follower in the next test logs.
        EXPECT_EQ(result.log, "exit forced=0 signal=0\n") << (lead ? lead : "unset");
    }
}

static Atom followerAtom = 0;

// A joining follower sends its window id in the second data word. The leader logs it and then
// exits as if the user had asked, which in turn should end the follower.
static void FollowerJoined(Widget, XtPointer, XEvent* event, Boolean*)
{
    if (event->type == ClientMessage &&
        static_cast<Atom>(event->xclient.data.l[0]) == followerAtom) {
        Log("follower %ld", event->xclient.data.l[1]);
        XtAppAddTimeOut(vekApp->context, 0, ExitByUserCB, nullptr);
    }
}

// The leader's window id travels through the pipe to the parent, and from there to the follower in
// VKT_LEAD_WINDOW. The follower has no exit of its own, so RunInChild returns only when the leader
// has told it to go.
TEST(VekApp, LeaderTellsItsFollowerToExit)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string leaderLog = TestDir() + "/leader.log";
    std::fflush(nullptr);
    pid_t leader = fork();
    if (leader == 0) {
        close(fds[0]);
        logFd = open(leaderLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A value inherited from the surroundings could make the leader a follower itself.
        unsetenv("VKT_LEAD_WINDOW");
        VekAppC* app = NewApp({"quorvel"});
        app->AddExitCallback(LogExit, const_cast<char*>("leader"));
        followerAtom = XInternAtom(app->display, "_VKT_WINDOW", False);
        XtAddEventHandler(app->appShell, NoEventMask, True, FollowerJoined, nullptr);
        // Sent only once the handler is in place, so no follower can announce itself too early.
        dprintf(fds[1], "%lu\n", app->AppWindow());
        close(fds[1]);
        app->MainLoop();
    }
    // With the parent's copy of the write end closed, a leader that dies early makes the read
    // return 0 and the assertion fail, instead of blocking for good.
    close(fds[1]);
    char window[32] = {};
    // One byte fewer than the buffer keeps the zero at its end, which the string functions below
    // rely on.
    ASSERT_GT(read(fds[0], window, sizeof window - 1), 0);
    close(fds[0]);
    window[std::strcspn(window, "\n")] = '\0';

    ChildResultT follower = RunInChild([&] {
        setenv("VKT_LEAD_WINDOW", window, 1);
        VekAppC* app = NewApp({"quorvel"});
        app->AddExitCallback(LogExit, const_cast<char*>("follower"));
        Log("window %lu", app->AppWindow());
        app->MainLoop();
    });
    int status = 0;
    while (waitpid(leader, &status, 0) < 0 && errno == EINTR) {}
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(follower.ExitedWith(0)) << follower.errors;

    std::string followerWindow = follower.log.substr(0, follower.log.find('\n'));
    ASSERT_EQ(followerWindow.rfind("window ", 0), 0u) << follower.log;
    EXPECT_EQ(follower.log, followerWindow + "\nfollower forced=1 signal=0\n");
    // substr(7) drops "window ", leaving the id the follower logged for itself. The leader must
    // have received the same one.
    EXPECT_EQ(ReadAll(leaderLog),
              "follower " + followerWindow.substr(7) + "\nleader forced=0 signal=0\n");
    unlink(leaderLog.c_str());
}

// Turns reported messages into log lines, the type first, so the parent can compare them as text.
class LogReporter : public MessageReporterC {
public:
    void Report(const char* text, int type, void*) override { Log("%d %s", type, text); }
};

TEST(VekApp, HelpManagerLoadsTheNamedHelpFiles)
{
    std::string present = TestDir() + "/present.hlp";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any child looks for it.
    std::ofstream(present) << "cards\n";
    struct Case {
        std::string files;
        std::string log;
    } cases[] = {
        // Card requests answer in the help window; only the index, which
        // has nothing to show, reports.
        {"", "no help\n1 There are no help files available.\n"},
        {TestDir() + "/missing.hlp " + present, "help\n"},
    };
    for (const Case& c : cases) {
        std::string resources = TestDir() + "/help.rc";
        // An empty list of files is written as a path that does not exist, so the resource is set
        // in both cases.
        std::ofstream(resources) << "quorvel.helpcardDbFiles: "
                                 << (c.files.empty() ? TestDir() + "/none.hlp" : c.files)
                                 << "\nquorvel.helpcard: intro\n";
        ChildResultT result = RunInChild([&] {
            // Xt reads this file while it opens the display, so the variable must be set before
            // NewApp.
            setenv("XENVIRONMENT", resources.c_str(), 1);
            VekAppC* app = NewApp({"quorvel"});
            LogReporter reporter;
            SetMessageReporter(&reporter);
            Log("%s", app->HelpAvailable() ? "help" : "no help");
            VekAppC::DoHelp(app->appShell, nullptr, nullptr);
            if (app->HelpAvailable())
                VekAppC::DoHelp(app->appShell, const_cast<char*>("helpcard"), nullptr);
            else
                VekAppC::DoHelpIndex(app->appShell, nullptr, nullptr);
            // The reporter is a local object of this body, so it is taken out before the exit
            // begins.
            SetMessageReporter(nullptr);
            VekAppC::DoExit(nullptr, nullptr, nullptr);
        });
        EXPECT_TRUE(result.ExitedWith(0)) << result.errors;
        EXPECT_EQ(result.log, c.log);
        unlink(resources.c_str());
    }
    unlink(present.c_str());
}
