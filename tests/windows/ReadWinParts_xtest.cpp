// Part hand-off and retrieval in a reading window, with real children: a
// viewer script that records what it got, print commands, curl through
// qrvfetch against pyftpdlib and in.tftpd on loopback, and a recorder as
// the mail transport.  Questions are answered through the query seam.
#include <gtest/gtest.h>

// Test and message headers come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/FileMsgC.h"
#include "mailstore/MsgC.h"
#include "windows/ReadWinC.h"

#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MsgPartC.h"
#include "shell/ModalQuery.h"
#include "storedialogs/LoginWinC.h"
#include "prefs/GeneralPrefC.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/ReadWinTestHost.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SignalLoop.h"
#include "tests/support/StepUntil.h"
#include "toolkit/FileChooserWinC.h"
#include "windows/FetchProcC.h"
#include "windows/LocalTextWinC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadProcC.h"
#include "windows/ReadWinP.h"

#include "richtext/MimeRichTextC.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Draws what is pending, then saves the screen once under each name.
void Shoot(const char* name)
{
    // The set lives as long as the process, so a name used by several tests or by several passes
    // of a loop is saved at its first use and skipped afterwards.
    static std::set<std::string> taken;
    if (!taken.insert(name).second)
        return;
    Display* display = XtDisplay(vekApp->AppShell());
    for (int i = 0; i < 20; ++i) {
        // XSync waits until the server has handled the requests sent so far, which brings their
        // Expose events into the queue. The inner loop then handles X events alone; timers and
        // input from children stay pending, so taking a picture does not move a retrieval along.
        // Twenty rounds of 10 ms leave at least 200 ms for drawing.
        XSync(display, False);
        while (XtAppPending(vekApp->context) & XtIMXEvent)
            XtAppProcessEvent(vekApp->context, XtIMXEvent);
        usleep(10000);
    }
    SaveScreenshot(name);
}

// Every dialog the window puts up, by name with its message, answered by
// the answer set for its name (OK by default).
struct Asked {
    std::string name;
    std::string text;
};
// What Respond recorded and what it is to answer. They stand outside the fixture because Respond
// is a plain function; SetUp empties all three, so no test sees the dialogs or answers of the one
// before.
std::vector<Asked> asked;
std::map<std::string, int> answers;
std::function<void(Widget)> onLogin;

// Stands in for the user: SetUp installs it as the query responder, and its return value is the
// button pressed. The dialog is recorded first and filled in before the return, because the return
// is already the answer to it.
int Respond(Widget dialog, void*)
{
    std::string name = XtName(dialog);
    std::string text;
    // Other dialogs have no message resource to read and are recorded with an empty text. TextOf
    // gives "" for them just as for a dialog that never came up, so AskedFor is the way to tell
    // the two apart.
    if (XtIsSubclass(dialog, xmMessageBoxWidgetClass))
        text = ResourceText(dialog, XmNmessageString);
    asked.push_back({name, text});
    Shoot(("dialog-" + name).c_str());
    if (name == "loginWin" && onLogin)
        onLogin(dialog);
    auto found = answers.find(name);
    return found == answers.end() ? QUERY_OK : found->second;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// A server run for one test, ended with its process group.
class ServerC {
public:
    explicit ServerC(const std::vector<std::string>& argv)
    {
        pid = fork();
        if (pid == 0) {
            setpgid(0, 0);
            // execv wants an array that ends in a null pointer and does not search the PATH, so
            // argv[0] has to be a full path. The const_cast is harmless because execv does not
            // write to the strings.
            std::vector<char*> args;
            for (const std::string& arg : argv)
                args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            // Reached when execv failed. _exit skips the exit handlers and the stdio buffers that
            // the child copied from the test process, which would otherwise be run and flushed
            // twice.
            _exit(127);
        }
    }
    ~ServerC()
    {
        kill(pid, SIGTERM);
        // Waiting collects the child, so no zombie is left, and the server's port is closed by the
        // time the destructor returns.
        waitpid(pid, nullptr, 0);
    }
    pid_t pid;
};

// Waits until something listens on the loopback port.
bool Listening(int port)
{
    // Opening bash's /dev/tcp path makes a real TCP connection, which fails while nobody listens.
    // The probe therefore shows up at the server as a client that connects and leaves without
    // logging in, so a connection in the server's log does not by itself come from the program
    // under test.
    std::string probe = "bash -c 'exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(port) +
                        "' 2>/dev/null";
    return StepUntil([&] { return system(probe.c_str()) == 0; }, [] { usleep(50000); });
}

// Whether a server has bound the UDP port on 127.0.0.1 (a bind of our own
// is then refused), waiting for it.
bool UdpBound(int port)
{
    auto taken = [port] {
        // UDP has no connection that could be tried, so the sign is that the port can no longer be
        // bound. The probe socket is closed on each try; left open after a successful bind, it
        // would hold the very port the server is to take.
        int probe = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool refused = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
        close(probe);
        return refused;
    };
    return StepUntil(taken, [] { usleep(20000); });
}

// A process that ended but was not yet collected by its new parent counts
// as gone.
bool Alive(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The line reads like "412 (name) S 1 ...", and the name may itself hold blanks and
    // parentheses. Searching for the last ')' finds its true end: in "412 (a) b) Z 1" the state is
    // the character two places after the second ')', here Z for a zombie.
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The helper scripts first on the PATH while it lives, as where they are
// installed beside the program.
struct PathWithHelpers {
    PathWithHelpers() : old(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        // The helpers go in front, so they are found before installed programs of the same name.
        // The destructor puts the old value back on every way out of a test, including a failed
        // ASSERT or a skip.
        setenv("PATH", (std::string(QRV_HELPERS_DIR) + ":" + old).c_str(), 1);
    }
    ~PathWithHelpers() { setenv("PATH", old.c_str(), 1); }
    std::string old;
};

int FreePort()
{
    // The process id spreads test processes that run side by side over 20000 to 39999, and the
    // counter gives each call in one process a new number. With process id 45123 the first port is
    // 20000 + 5123 = 25123 and the next 25124.
    static int next = 20000 + getpid() % 20000;
    return next++;
}

class ReadWinParts : public TempDirTest {
protected:
    ReadWinParts() : TempDirTest("readparts") {}

    void SetUp() override
    {
        // The order matters: the base class makes the directory that Path and dir refer to, and
        // the application has to be running before a window can be made on its shell. TMPDIR
        // points to a directory of its own so that TempLeft sees nothing but the program's
        // temporary files, not the scripts and messages the tests write beside it.
        TempDirTest::SetUp();
        StartReadApp(dir);
        mkdir(Path("tmp").c_str(), 0700);
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        asked.clear();
        answers.clear();
        onLogin = nullptr;
        // In place before the window exists, so no dialog is left waiting for a real user.
        SetQueryResponder(Respond, nullptr);
        window.reset(new ReadWinC("readWin", vekApp->AppShell()));
        host.windows.push_back(window.get());
        window->Show();
    }
    void TearDown() override
    {
        // The window was given plain pointers to messages that the vector owns, so it has to go
        // first; the other way round it would be destroyed while pointing to a deleted message.
        // Tests that did this themselves leave an empty pointer and vector here, which is
        // harmless.
        window.reset();
        messages.clear();
        SetQueryResponder(nullptr, nullptr);
        // The environment belongs to the whole process, and the next test in it must not inherit
        // paths into a directory that is about to be removed.
        unsetenv("MAILCAPS");
        unsetenv("TMPDIR");
        TempDirTest::TearDown();
    }

    void Mailcap(const std::string& lines)
    {
        // Replaces the mailcap for the rest of the test. The variable has to be set before
        // InitMailcap reads the entries, and a test may call this again to change them. An empty
        // string gives a file without entries.
        setenv("MAILCAPS", Write("mailcap", lines).c_str(), 1);
        InitMailcap();
    }
    void Show(const std::string& text)
    {
        // Each message gets a file of its own, msg0, msg1 and so on, because earlier messages stay
        // alive with theirs until the vector is cleared. Keeping them lets a test switch back to
        // an earlier one, and growth of the vector moves the owning pointers but not the messages.
        std::string file = Write("msg" + std::to_string(messages.size()), text);
        messages.emplace_back(new FileMsgC(file.c_str(), 0, -1, false));
        window->SetMessage(messages.back().get());
    }
    ReadWinP& Contents() { return *window->Contents(); }
    ReadIconC* Icon(unsigned i = 0)
    {
        // Asks for the list anew on each call, since the icons change with the message shown, and
        // gives null where there is no such icon. A leading plain text part is shown in the
        // message itself and has no icon, so in GifMessage Icon() is the picture.
        std::vector<ReadIconC*> icons = Contents().Icons();
        return i < icons.size() ? icons[i] : nullptr;
    }
    // The text of the window's message line.
    std::string MessageLine()
    {
        Widget line = window->InfoMsg();
        // The widget may be a label or a text field, and the two keep their text in different
        // resources. The text field hands out an allocated copy, which is freed once it has been
        // copied into the string.
        if (!XmIsTextField(line))
            return ResourceText(line, XmNlabelString);
        char* text = XmTextFieldGetString(line);
        std::string shown = text;
        XtFree(text);
        return shown;
    }
    bool AskedFor(const std::string& name) const
    {
        for (const Asked& a : asked)
            if (a.name == name)
                return true;
        return false;
    }
    std::string TextOf(const std::string& name) const
    {
        // The first dialog of that name wins. A test that puts up the same question twice has to
        // clear the list in between to read the second one.
        for (const Asked& a : asked)
            if (a.name == name)
                return a.text;
        return "";
    }
    // The temporary directory holds nothing of ours once everything ended.
    std::vector<std::string> TempLeft()
    {
        std::vector<std::string> left;
        // -A lists dot files too but leaves out "." and "..", so an empty directory gives no
        // output and an empty vector. Cutting at the newlines turns "x\nyz\n" into "x" and "yz";
        // after the second, start is 5 and the search finds nothing more.
        std::string listing = CommandText("ls -A " + Path("tmp"));
        size_t start = 0;
        for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
            left.push_back(listing.substr(start, end - start));
        return left;
    }
    static std::string CommandText(const std::string& command)
    {
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[512];
        // A failed popen gives null, which ends the loop before the first read and returns an
        // empty string. Appending by length keeps zero bytes in the output.
        for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        if (pipe)
            pclose(pipe);
        return out;
    }
    // A script that records its arguments, one a line, and its input.
    std::string Recorder(const std::string& name, const std::string& extra = "")
    {
        // The input is written under a .part name and then renamed to .in. A rename within one
        // directory happens at once, so a test that waits for the .in file to exist can read it in
        // full straight away. The .args file is complete before the input is read; without
        // arguments it is empty.
        std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                             Path(name + ".args") + "\ncat > " + Path(name + ".part") + "\nmv " +
                             Path(name + ".part") + " " + Path(name + ".in") + "\n" + extra;
        std::string path = Write(name, script);
        chmod(path.c_str(), 0700);
        return path;
    }

    ReadWinTestHost host;
    std::unique_ptr<ReadWinC> window;
    std::vector<std::unique_ptr<FileMsgC>> messages;
};

// Twenty bytes, several of them zero. Taken as a C string it would end after seven, at the first
// zero, so the tests build the expected value with the length given: std::string(gifBytes, 20).
const char* const gifBytes = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!";

std::string GifMessage(const std::string& extraHeaders = "")
{
    // extraHeaders goes in as whole lines, each with its own newline. The "\n" after it is then
    // the empty line that ends the part's headers, also when extraHeaders is empty. The 28 base64
    // characters with one pad decode to 28 / 4 * 3 - 1 = 20 bytes, those of gifBytes.
    return "MIME-Version: 1.0\nSubject: picture\nContent-Type: multipart/mixed; boundary=bb\n\n"
           "--bb\nContent-Type: text/plain\n\nsee the picture\n"
           "--bb\nContent-Type: image/gif\nContent-Transfer-Encoding: base64\n" +
           extraHeaders + "\nR0lGODlhAQABAIAAAP///wAAACE=\n--bb--\n";
}

TEST_F(ReadWinParts, ViewerGetsTheDecodedBytesAndHideEndsItsGroup)
{
    // The copy is made before the process id is written, so once the id is there the copy is
    // complete. The script then stays for 30 seconds with a sleep as its own child, which makes a
    // group of processes for the hiding to end.
    std::string viewer = Write("viewer", "#!/bin/sh\ncp \"$1\" " + Path("seen") + "\necho $$ > " +
                                             Path("pid") + "\nsleep 30 & wait\n");
    chmod(viewer.c_str(), 0700);
    Mailcap("image/gif; " + viewer + " %s\n");
    Show(GifMessage());
    ReadIconC* icon = Icon();
    ASSERT_NE(icon, nullptr);
    Contents().TogglePart(icon);
    EXPECT_TRUE(icon->IsSelected());
    // The shell creates the file before it writes to it, so existence alone could mean an empty
    // file, on which stoi would throw. Even a one-digit id is two characters long with its
    // newline.
    ASSERT_TRUE(DispatchUntil([&] { return Exists(Path("pid")) && Read(Path("pid")).size() > 1; }));
    EXPECT_EQ(Read(Path("seen")), std::string(gifBytes, 20));
    int pid = std::stoi(Read(Path("pid")));
    EXPECT_TRUE(Alive(pid));
    EXPECT_EQ(Contents().Processes().size(), 1u);

    // The same call closes a part that is open. The icon changes at once, but the process record
    // goes away only when the child's end has been noticed, which needs events to be dispatched.
    Contents().TogglePart(icon);
    EXPECT_FALSE(icon->IsSelected());
    EXPECT_FALSE(icon->IsAnimating());
    ASSERT_TRUE(DispatchUntil([&] { return Contents().Processes().empty(); }));
    EXPECT_EQ(MessageLine().find("ended with status"), std::string::npos) << "killed, not failed";
    EXPECT_TRUE(DispatchUntil([&] { return !Alive(pid); }, 3000));
    // The decoded file belongs to the message, not to the viewer's run, so the directory is
    // expected to be empty only after the message is gone. The window goes first because it still
    // points to it.
    window.reset();
    messages.clear();
    EXPECT_EQ(TempLeft(), std::vector<std::string>{});
}

// A viewer that shows nothing says why on the message line: one that
// fails and one the shell cannot find.
TEST_F(ReadWinParts, ViewerThatFailsOrIsMissingIsReportedOnTheMessageLine)
{
    std::string failing = Write("failing", "#!/bin/sh\necho 'cannot show it' >&2\nexit 1\n");
    chmod(failing.c_str(), 0700);
    // A script that runs but fails leaves its own words from standard error between the
    // parentheses. A command the shell cannot find ends with 127, and the words are then the
    // shell's, which differ between shells, so that case is checked up to the opening parenthesis.
    struct CaseC {
        std::string viewer;
        std::string said;
    } cases[] = {
        {failing, "The viewer ended with status 1 (cannot show it): "},
        {"/nonexistent/viewer", "The viewer ended with status 127 ("},
    };
    for (const CaseC& c : cases) {
        Mailcap("image/gif; " + c.viewer + " %s\n");
        Show(GifMessage());
        ReadIconC* icon = Icon();
        Contents().OpenPart(icon);
        ASSERT_TRUE(DispatchUntil([&] { return Contents().Processes().empty(); }));
        EXPECT_FALSE(icon->IsSelected());
        std::string line = MessageLine();
        // rfind with position 0 can match at the start alone, so this tests what the line begins
        // with. The next check wants the command after the closing parenthesis, with the temporary
        // file's name in single quotes.
        EXPECT_EQ(line.rfind(c.said, 0), 0u) << line;
        EXPECT_NE(line.find("): " + c.viewer + " '" + Path("tmp/")), std::string::npos) << line;
        Shoot("viewer-failed");
    }
    // The failure is told on the message line and no dialog interrupts the user.
    EXPECT_FALSE(AskedFor("msgDialog"));
}

// A viewer that goes by the file's extension gets the data under the name
// its entry's template asks for, still made privately and removed with
// the message.
TEST_F(ReadWinParts, ViewerGetsTheDataUnderTheNameItsEntryAsksFor)
{
    // This viewer ends by itself, so the wait below needs no closing of the part. printf writes
    // the name without a newline, which lets it be compared as it is.
    std::string browser = Write("browser", "#!/bin/sh\nprintf '%s' \"$1\" > " + Path("name") +
                                               "\ncp \"$1\" " + Path("seen") + "\n");
    chmod(browser.c_str(), 0700);
    Mailcap("text/html; " + browser + " %s; nametemplate=%s.html\n");
    Show("MIME-Version: 1.0\nSubject: page\nContent-Type: multipart/mixed; boundary=bb\n\n"
         "--bb\nContent-Type: text/html\nContent-Transfer-Encoding: quoted-printable\n\n"
         "<p>caf=C3=A9</p>\n--bb--\n");
    ASSERT_NE(Icon(), nullptr);
    Contents().OpenPart(Icon());
    ASSERT_TRUE(DispatchUntil([&] { return Contents().Processes().empty(); }));
    std::string name = Read(Path("name"));
    std::string dataPrefix = Path("tmp/data.");
    EXPECT_EQ(name.rfind(dataPrefix, 0), 0u) << name;
    // After the prefix come six characters and then the five of ".html", as nametemplate=%s.html
    // asks: 11 in all.
    ASSERT_EQ(name.size(), dataPrefix.size() + 6 + 5) << "six unique characters";
    EXPECT_EQ(name.substr(name.size() - 5), ".html");
    // =C3=A9 decodes to the two bytes c3 a9. The line break before the boundary belongs to the
    // boundary, so the data has no newline at its end.
    EXPECT_EQ(Read(Path("seen")), "<p>caf\xc3\xa9</p>");
    struct stat info;
    // The viewer has ended by now, yet the file is still there, since it goes with the message.
    // The mask takes the file type out of the mode, leaving permissions for the owner alone.
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    window->SetMessage(nullptr);
    messages.clear();
    EXPECT_EQ(TempLeft(), std::vector<std::string>{});
}

// A viewer marked needsterminal runs in an xterm of the terminal helper,
// titled with the part's label.
TEST_F(ReadWinParts, ViewerThatNeedsATerminalGetsOneFromTheHelper)
{
    if (access("/usr/bin/xterm", X_OK) != 0)
        GTEST_SKIP() << "xterm is not installed";
    PathWithHelpers helpers;
    // Standard output goes to the file, so the terminal is tested on standard input and standard
    // error. xterm puts its window's id into WINDOWID, from which xprop reads the title. The
    // result gets its final name when it is complete.
    std::string pager = Write("pager", "#!/bin/sh\n{ [ -t 0 ] && [ -t 2 ] && echo terminal\n"
                                       "xprop -id \"$WINDOWID\" WM_NAME\ncat \"$1\"; } > " +
                                           Path("paged.part") + "\nmv " + Path("paged.part") +
                                           " " + Path("paged") + "\n");
    chmod(pager.c_str(), 0700);
    Mailcap("text/plain; " + pager + " %s; needsterminal\n");
    Show("MIME-Version: 1.0\nSubject: notes\nContent-Type: multipart/mixed; boundary=bb\n\n"
         "--bb\nContent-Type: text/plain\nContent-Disposition: attachment; filename=notes.txt\n\n"
         "paged words\n--bb--\n");
    ASSERT_NE(Icon(), nullptr);
    // The label is asked of the part instead of being written out here, so the test holds the
    // title to the label whatever its wording is.
    StringC label;
    Icon()->part->GetLabel(label);
    Contents().OpenPart(Icon());
    ASSERT_TRUE(DispatchUntil([&] { return Contents().Processes().empty(); }));
    EXPECT_EQ(Read(Path("paged")), "terminal\nWM_NAME(STRING) = \"" + std::string(label.data) +
                                       "\"\npaged words");
    EXPECT_EQ(MessageLine().find("ended with status"), std::string::npos) << MessageLine();
}

// Debian's own /etc/mailcap as the machine has it: an HTML part reaches
// sensible-browser as a ".html" file, the browser's failure or its absence
// is on the message line, and text/plain's pager (needsterminal) runs in an
// xterm of the terminal helper.
TEST_F(ReadWinParts, DebiansMailcapReachesTheBrowserAndThePager)
{
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    // HOME points to the test's directory only while the entries are read, so that a .mailcap in
    // the user's own home cannot change the result. It is put back at once, before anything else
    // runs.
    setenv("HOME", dir.c_str(), 1);
    unsetenv("MAILCAPS");
    InitMailcap();
    setenv("HOME", oldHome.c_str(), 1);
    PathWithHelpers helpers;
    Show("MIME-Version: 1.0\nSubject: page\nContent-Type: multipart/mixed; boundary=bb\n\n"
         "--bb\nContent-Type: text/html\n\n<p>a page</p>\n"
         "--bb\nContent-Type: text/plain\nContent-Disposition: attachment; filename=notes.txt\n\n"
         "paged words\n--bb--\n");
    ASSERT_NE(Icon(1), nullptr);
    MailcapC* html = FindMailcapEntry(Icon(0)->part);
    ASSERT_NE(html, nullptr);
    // What follows depends on HTML going through sensible-browser; on a machine with another entry
    // there is nothing to check.
    if (!std::strstr(html->viewCommand.data, "sensible-browser"))
        GTEST_SKIP() << "this machine's mailcap shows HTML by " << html->viewCommand.data;

    // A browser that works and leaves its argument in a file beside itself, one that fails
    // silently, so that no parentheses follow the status, and none at all, where the words are
    // those of sensible-browser.
    struct BrowserCase {
        const char* script;  // null: no BROWSER
        const char* said;
    } browsers[] = {
        {"printf '%s' \"$1\" > \"$0.name\"", nullptr},
        {"exit 1", "The viewer ended with status 1: "},
        {nullptr, "The viewer ended with status 1 (Couldn't find a suitable web browser!): "},
    };
    // Without BROWSER, sensible-browser falls back on these two names. Where one of them exists
    // the third case would start a real browser instead of failing, so it is left out there.
    bool machineHasBrowser = access("/usr/bin/x-www-browser", X_OK) == 0 ||
                             access("/usr/bin/www-browser", X_OK) == 0;
    for (const BrowserCase& c : browsers) {
        if (!c.script && machineHasBrowser)
            continue;
        std::string browser = Write("browser", std::string("#!/bin/sh\n") + (c.script ? c.script : ""));
        chmod(browser.c_str(), 0700);
        if (c.script)
            setenv("BROWSER", browser.c_str(), 1);
        else
            unsetenv("BROWSER");
        // Clears what the pass before left on the line, so the text read below comes from this
        // viewer.
        window->ClearMessage();
        Contents().OpenPart(Icon(0));
        ASSERT_TRUE(DispatchUntil([&] { return Contents().Processes().empty(); }));
        std::string line = MessageLine();
        if (c.said) {
            EXPECT_EQ(line.rfind(std::string(c.said) + "/usr/bin/sensible-browser '", 0), 0u)
                << line;
            EXPECT_EQ(line.substr(line.size() - 6), ".html'") << line;
        } else {
            std::string name = Read(browser + ".name");
            EXPECT_EQ(name.substr(name.size() - 5), ".html") << name;
            EXPECT_EQ(line.find("ended with status"), std::string::npos) << line;
        }
    }
    unsetenv("BROWSER");
    Shoot("debian-browser-missing");

    // The second icon is the text part: it is marked as an attachment, so it is shown as an icon
    // and not in the message.
    StringC label;
    Icon(1)->part->GetLabel(label);
    Contents().OpenPart(Icon(1));
    ASSERT_EQ(Contents().Processes().size(), 1u);
    EXPECT_EQ(std::string(Contents().Processes()[0]->command.data).rfind("xtermexec ", 0), 0u);
    // The anchors make xdotool match the whole title, and ShellWord keeps the label one word when
    // the search goes through the shell. The window comes up some time after the process starts
    // and vanishes some time after it is ended, so both are waited for.
    std::string search = "xdotool search --name " + ShellWord("^" + std::string(label.data) + "$");
    EXPECT_TRUE(DispatchUntil([&] { return !CommandText(search).empty(); }));
    Contents().HidePart(Icon(1));
    ASSERT_TRUE(DispatchUntil([&] { return Contents().Processes().empty(); }));
    EXPECT_TRUE(DispatchUntil([&] { return CommandText(search).empty(); }));
}

TEST_F(ReadWinParts, NoMailcapQuestionShowsTextOrCloses)
{
    Mailcap("");
    Show("MIME-Version: 1.0\nSubject: odd\nContent-Type: multipart/mixed; boundary=bb\n\n"
         "--bb\nContent-Type: application/x-odd\n\nodd but readable\n--bb--\n");
    ReadIconC* icon = Icon();
    ASSERT_NE(icon, nullptr);
    // Cancelling leaves the part closed, so the next OpenPart on the same icon puts the question
    // again and can be answered differently.
    answers["noMailcapWin"] = QUERY_CANCEL;
    Contents().OpenPart(icon);
    EXPECT_EQ(TextOf("noMailcapWin"), "I could not find a mailcap entry for: application/x-odd\n"
                                      "Would you like to save it to a file or display it as text?");
    EXPECT_FALSE(icon->IsSelected());

    answers["noMailcapWin"] = QUERY_NO;  // the "textPB" button
    Contents().OpenPart(icon);
    // The text is shown by a window of the program and not by a child, so it is there when
    // OpenPart returns and nothing has to be waited for.
    ASSERT_NE(icon->textViewer, nullptr);
    EXPECT_TRUE(icon->textViewer->IsShown());
    EXPECT_TRUE(icon->IsSelected());
    // Closing the viewer closes the part.
    icon->textViewer->Hide();
    EXPECT_EQ(icon->textViewer, nullptr);
    EXPECT_FALSE(icon->IsSelected());
}

TEST_F(ReadWinParts, SaveOffersASafeNameAndAsksBeforeOverwriting)
{
    // Of a path just the last component is offered, and a leading dot gets an underscore in front,
    // so "../../.profile" becomes "_.profile" and cannot land on a hidden file. The third header
    // shows that a name parameter serves as well as a filename.
    struct NameCase {
        const char* header;
        const char* offered;
    } names[] = {
        {"Content-Disposition: attachment; filename=\"../../.profile\"\n", "_.profile"},
        {"Content-Disposition: attachment; filename=/home/u/.ssh/authorized_keys\n",
         "authorized_keys"},
        {"Content-Disposition: attachment; name=plain.gif\n", "plain.gif"},
    };
    Mailcap("");
    for (const NameCase& c : names) {
        Show(GifMessage(c.header));
        // SavePart takes no argument: it works on the icon that popupIcon names, so this has to be
        // set before the call, as it is when the popup menu is used.
        Contents().popupIcon = Icon();
        Contents().SavePart();
        char* offered = XmTextFieldGetString(Contents().savePartWin->SelectTF());
        EXPECT_STREQ(offered, c.offered) << c.header;
        XtFree(offered);
        Contents().savePartWin->Hide();
    }

    struct OverwriteCase {
        const char* name;
        bool exists;
        int answer;
        std::string content;  // afterwards
        bool keptOpen;
    } cases[] = {
        {"absent", false, QUERY_OK, std::string(gifBytes, 20), false},
        {"no", true, QUERY_NO, "old", true},
        {"cancel", true, QUERY_CANCEL, "old", false},
        {"yes", true, QUERY_OK, std::string(gifBytes, 20), false},
    };
    // All four passes save the picture of the last message shown above. The file "absent" does not
    // exist, so no question may come up for it; for the others the answer decides whether "old"
    // stays or the 20 decoded bytes replace it.
    for (const OverwriteCase& c : cases) {
        std::string target = Path(std::string("saved-") + c.name);
        if (c.exists)
            Write(std::string("saved-") + c.name, "old");
        answers["overwriteQueryWin"] = c.answer;
        Contents().popupIcon = Icon();
        Contents().SavePart();
        Contents().savePartWin->SetAccepted(true);
        // Called with a full path in place of a choice made in the file dialog.
        Contents().SaveChosen(StringC(target.c_str()));
        EXPECT_EQ(Read(target), c.content) << c.name;
        EXPECT_EQ(AskedFor("overwriteQueryWin"), c.exists) << c.name;
        // AskedFor looks at the whole list, so a question from this pass would otherwise count for
        // the next one.
        asked.clear();
        Contents().savePartWin->SetAccepted(true);
    }
}

TEST_F(ReadWinParts, PrintFeedsTheDecodedDataToThePrintCommand)
{
    // The entry's print command has no %s, so the data comes to it on standard input, where the
    // recorder picks it up. The view command is there because an entry needs one; it is not run
    // here.
    Mailcap("image/gif; true %s; print=" + Recorder("mailcapPrint") + "\n");
    GeneralPrefs().printCommand = StringC(Recorder("printer").c_str());
    Show(GifMessage());
    ReadIconC* gif = Icon();
    Contents().PrintPart(gif);
    ASSERT_TRUE(DispatchUntil([&] { return Exists(Path("mailcapPrint.in")); }));
    EXPECT_EQ(Read(Path("mailcapPrint.in")), std::string(gifBytes, 20));

    // No mailcap entry covers text/x-note, so its printing falls to the general print command. The
    // plain text before it has no icon, which makes the note Icon().
    Show("MIME-Version: 1.0\nSubject: t\nContent-Type: multipart/mixed; boundary=bb\n\n"
         "--bb\nContent-Type: text/plain\n\nfirst\n--bb\nContent-Type: text/x-note\n"
         "Content-Transfer-Encoding: quoted-printable\n\nnot=3Dplain\n--bb--\n");
    Contents().PrintPart(Icon());
    ASSERT_TRUE(DispatchUntil([&] { return Exists(Path("printer.in")); }));
    // The printer gets the decoded text: =3D has become "=". The empty list of arguments shows
    // that the data came through standard input and not as a file name.
    EXPECT_EQ(Read(Path("printer.in")), "not=plain");
    EXPECT_EQ(Read(Path("printer.args")), "");
}

// A local-file body is used only after its path was confirmed, and only
// when it is a regular file.
TEST_F(ReadWinParts, LocalFileIsConfirmedAndMustBeRegular)
{
    Mailcap("text/plain; QUORVEL\n");
    Write("local.txt", "local words\n");
    // Opening a FIFO for reading blocks until someone opens it for writing, and here nobody does.
    // The test gets past OpenPart only if the kind of file is found out without such an open.
    mkfifo(Path("fifo").c_str(), 0600);
    // The outer headers say where the body is. The headers after the empty line are those of the
    // real part and give the type by which it is shown.
    auto message = [&](const std::string& file) {
        return "MIME-Version: 1.0\nSubject: l\nContent-Type: multipart/mixed; boundary=bb\n\n"
               "--bb\nContent-Type: message/external-body; access-type=local-file; name=\"" +
               file + "\"\n\nContent-Type: text/plain\n\n--bb--\n";
    };
    // Every question is answered with OK so far, so the path has been confirmed and the refusal
    // comes from the kind of file alone.
    Show(message(Path("fifo")));
    Contents().OpenPart(Icon());
    EXPECT_NE(TextOf("getQueryWin").find(Path("fifo")), std::string::npos);
    EXPECT_NE(TextOf("msgDialog").find("Could not display file: \"" + Path("fifo")),
              std::string::npos)
        << TextOf("msgDialog");
    EXPECT_FALSE(Icon()->IsSelected());

    asked.clear();
    answers["getQueryWin"] = QUERY_CANCEL;
    Show(message(Path("local.txt")));
    Contents().OpenPart(Icon());
    EXPECT_FALSE(Icon()->IsSelected());
    // A declined path is not remembered as confirmed, so the next OpenPart on the same part has to
    // ask again.
    EXPECT_FALSE(Icon()->part->userConfirmed);

    answers["getQueryWin"] = QUERY_OK;
    Contents().OpenPart(Icon());
    ASSERT_NE(Icon()->textViewer, nullptr);
    EXPECT_TRUE(Icon()->part->userConfirmed);
    EXPECT_EQ(Read(Path("local.txt")), "local words\n");  // never removed
}

// Retrieval through qrvfetch and curl from servers on loopback.
class ReadWinFetch : public ReadWinParts {
protected:
    void SetUp() override
    {
        ReadWinParts::SetUp();
        mkdir(Path("site").c_str(), 0755);
        mkdir(Path("site/pub").c_str(), 0755);
        Write("site/pub/notes.txt", "fetched notes\n");
        // The retrieval entry hands the helper its values by position, so their order has to be
        // the one the helper expects; %s is the local file it fills. The first entry shows the
        // retrieved text in the program's own viewer, which the tests see as textViewer.
        Mailcap("text/plain; QUORVEL\n"
                "message/external-body; " QRV_FETCH_HELPER " \"%{access-type}\" %s "
                "\"%{site}\" \"%{directory}\" \"%{name}\" \"%{mode}\" \"%{server}\" "
                "\"%{ruser}\" \"%{rpwd}\"\n");
    }
    void StartFtp(bool login)
    {
        port = FreePort();
        // In sh -c the word after the script is $0 and the rest are "$@", so this runs python3
        // with the remaining arguments and standard error sent to the log. exec puts python in the
        // place of the shell, so the process id that ServerC holds is the server's.
        std::vector<std::string> argv = {"/bin/sh",
                                         "-c",
                                         "exec \"$0\" \"$@\" 2>" + Path("ftp.log"),
                                         "/usr/bin/python3",
                                         "-m",
                                         "pyftpdlib",
                                         "-i",
                                         "127.0.0.1",
                                         "-p",
                                         std::to_string(port),
                                         "-d",
                                         Path("site")};
        // The server gets the password as an argument of its own, past the script's text, so its
        // quotes and blank need no escaping.
        if (login)
            argv.insert(argv.end(), {"-u", "ann", "-P", password});
        server = std::make_unique<ServerC>(argv);
        ASSERT_TRUE(Listening(port));
    }
    std::string External(const std::string& access, const std::string& name = "notes.txt")
    {
        // Reads port at the moment of the call, so a test that means to reach its server has to
        // start it first. The test whose fetch command contacts nobody can do without.
        return "MIME-Version: 1.0\nSubject: x\nContent-Type: multipart/mixed; boundary=bb\n\n"
               "--bb\nContent-Type: message/external-body; access-type=" +
               access + "; site=\"127.0.0.1:" + std::to_string(port) +
               "\"; directory=pub; name=" + name + "\n\nContent-Type: text/plain\n\n--bb--\n";
    }
    std::string ViewerText(ReadIconC* icon)
    {
        // The icon must have an open viewer. An empty StringC may have no data, which would not do
        // for building a std::string.
        StringC text;
        icon->textViewer->RichText()->GetString(text, RichForm::Plain);
        return text.data ? text.data : "";
    }

    // Types "ann" and the password into the login dialog, a key at a time.
    void TypeLogin(const std::string& typed)
    {
        LoginWinC* login = Contents().loginWin.get();
        XmTextFieldSetString(login->nameTF, const_cast<char*>("ann"));
        // Replacing the empty range from end to end inserts at the end. The last position is asked
        // for again for each character because the text has grown by one.
        for (char c : typed) {
            char one[2] = {c, 0};
            XmTextPosition end = XmTextFieldGetLastPosition(login->passTF);
            XmTextFieldReplace(login->passTF, end, end, one);
        }
    }

    // A blank, a single quote and a double quote: the login works only if the password comes
    // through every shell on its way unchanged.
    const std::string password = "pa ss'w\"d";
    int port = 0;
    // A member, so the server is ended after TearDown and is still running while the window and
    // the messages are taken down.
    std::unique_ptr<ServerC> server;
};

TEST_F(ReadWinFetch, AnonFtpAsksNamingTheSiteAndDecliningContactsNothing)
{
    StartFtp(false);
    Show(External("anon-ftp"));
    answers["getQueryWin"] = QUERY_CANCEL;
    Contents().OpenPart(Icon());
    std::string question = TextOf("getQueryWin");
    EXPECT_NE(question.find("anon-ftp"), std::string::npos) << question;
    EXPECT_NE(question.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << question;
    EXPECT_NE(question.find("pub"), std::string::npos) << question;
    EXPECT_FALSE(Icon()->IsSelected());
    // No fetch runs that could log in later.
    EXPECT_EQ(PendingFetch(Icon()->part), nullptr);
    // The port probe of StartFtp has connected to this server too, so the check is for a login and
    // not for an untouched log.
    EXPECT_EQ(Read(Path("ftp.log")).find("logged in"), std::string::npos);

    answers["getQueryWin"] = QUERY_OK;
    Contents().OpenPart(Icon());
    // OpenPart returns while the retrieval is still running. The record exists at once, whereas
    // the viewer opens only after the child's end has been dispatched.
    EXPECT_NE(PendingFetch(Icon()->part), nullptr);
    ASSERT_TRUE(DispatchUntil([&] { return Icon()->textViewer != nullptr; }));
    EXPECT_EQ(ViewerText(Icon()), "fetched notes\n");
    EXPECT_FALSE(AskedFor("msgDialog"));  // shown, so no "has arrived"
    Shoot("part-shown");

    // The popup of an open part offers Hide, not Show.
    Contents().PostPartMenu(Icon());
    Shoot("mimePU");
    EXPECT_FALSE(XtIsSensitive(Contents().mimePUShowPB));
    EXPECT_TRUE(XtIsSensitive(Contents().mimePUHidePB));
    XtUnmanageChild(Contents().mimePU);
}

TEST_F(ReadWinFetch, FtpLogsInWithoutTracingThePasswordAndCancelStops)
{
    StartFtp(true);
    Show(External("ftp"));
    answers["loginWin"] = QUERY_CANCEL;
    Contents().OpenPart(Icon());
    EXPECT_TRUE(AskedFor("loginWin"));
    EXPECT_FALSE(Icon()->IsSelected());
    EXPECT_EQ(PendingFetch(Icon()->part), nullptr);

    answers.erase("loginWin");
    // Runs inside Respond, before the default OK is returned, so the dialog is filled in by the
    // time it counts as accepted.
    onLogin = [this](Widget) { TypeLogin(password); };
    Contents().OpenPart(Icon());
    FetchProcC* record = PendingFetch(Icon()->part);
    ASSERT_NE(record, nullptr);
    // This fixture's entry contains %{rpwd}, so the command holds the password. The record is
    // marked secret, and wherever the command would be shown a neutral phrase takes its place.
    EXPECT_TRUE(record->secret);
    EXPECT_STREQ(FetchCommandText(*record), "the retrieval command");
    ASSERT_TRUE(DispatchUntil([&] { return Icon()->textViewer != nullptr; }));
    EXPECT_EQ(ViewerText(Icon()), "fetched notes\n");
}

// The program's own entry names no password: the helper reads it on its
// standard input, so it stands in the command line of no process, which
// every local user can read.
TEST_F(ReadWinFetch, TheFtpPasswordStandsInNoCommandLine)
{
    StartFtp(true);
    // The arguments the helper gets, as it gets them.
    Write("helper", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + Path("arguments") +
                        "\nexec " QRV_FETCH_HELPER " \"$@\"\n");
    chmod(Path("helper").c_str(), 0700);
    Mailcap("text/plain; QUORVEL\nmessage/external-body; " + Path("helper") +
            " \"%{access-type}\" %s \"%{site}\" \"%{directory}\" \"%{name}\" \"%{mode}\" "
            "\"%{server}\" \"%{ruser}\"\n");
    Show(External("ftp"));
    onLogin = [this](Widget) { TypeLogin(password); };
    Contents().OpenPart(Icon());
    FetchProcC* record = PendingFetch(Icon()->part);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record->command.data, record->command.length).find("ss'w"),
              std::string::npos);
    ASSERT_TRUE(DispatchUntil([&] { return Icon()->textViewer != nullptr; }));
    EXPECT_EQ(ViewerText(Icon()), "fetched notes\n");
    std::string arguments = Read(Path("arguments"));
    // The arguments are seen here after the shell has undone its quoting, so a password among them
    // would stand as it was typed. The user's name does arrive this way, which shows that the file
    // records the right call.
    EXPECT_NE(arguments.find("ann\n"), std::string::npos) << arguments;
    EXPECT_EQ(arguments.find("ss'w"), std::string::npos) << arguments;
}

// A refused login is not offered to the site again: the next retrieval
// asks anew, in the dialog titled for the FTP site.
TEST_F(ReadWinFetch, RefusedFtpLoginIsAskedForAgain)
{
    StartFtp(true);
    Show(External("ftp"));
    std::vector<std::string> offered;
    std::string typed = "wrong";
    // typed is captured by reference, so the same function gives the wrong password first and the
    // right one after it is changed below. The name field is read before TypeLogin overwrites it,
    // to learn what the dialog itself offered.
    onLogin = [&](Widget) {
        LoginWinC* login = Contents().loginWin.get();
        char* name = XmTextFieldGetString(login->nameTF);
        offered.push_back(name);
        XtFree(name);
        TypeLogin(typed);
    };
    Contents().OpenPart(Icon());
    ASSERT_TRUE(DispatchUntil([&] { return PendingFetches().empty(); }));
    EXPECT_NE(TextOf("msgDialog").find("could not be retrieved"), std::string::npos)
        << TextOf("msgDialog");
    // The refused name and password are dropped from the part, which is why the next OpenPart goes
    // through the login dialog again.
    EXPECT_EQ(Icon()->part->remoteUser.length, 0u);
    EXPECT_EQ(Icon()->part->remotePassword.length, 0u);
    // The title read this way is the shell's own string and not a copy, so it is not freed.
    char* title = nullptr;
    XtVaGetValues(Contents().loginWin->Shell(), XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, ("FTP Login: 127.0.0.1:" + std::to_string(port)).c_str());

    asked.clear();
    typed = password;
    Contents().OpenPart(Icon());
    EXPECT_TRUE(AskedFor("loginWin"));
    ASSERT_TRUE(DispatchUntil([&] { return Icon()->textViewer != nullptr; }));
    EXPECT_EQ(ViewerText(Icon()), "fetched notes\n");
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], offered[0]) << "the user's own name, not the refused one";
}

// Without a mailcap line for external bodies the program's own entry
// fetches through the helper found on the PATH.
TEST_F(ReadWinFetch, TheProgramsOwnEntryFetchesWithoutAMailcapLine)
{
    Mailcap("text/plain; QUORVEL\n");
    std::string helpers = QRV_FETCH_HELPER;
    // Cuts the file name off the helper's path, leaving its directory: "/a/b/helper" becomes
    // "/a/b".
    helpers.erase(helpers.rfind('/'));
    const char* path = std::getenv("PATH");
    std::string oldPath = path ? path : "";
    setenv("PATH", (helpers + ":" + oldPath).c_str(), 1);
    StartFtp(false);
    Show(External("anon-ftp"));
    Contents().OpenPart(Icon());
    EXPECT_NE(PendingFetch(Icon()->part), nullptr);
    // The outcome is kept in a variable so that the PATH is put back before the ASSERT, which
    // would leave the test on failure.
    bool shown = DispatchUntil([&] { return Icon()->textViewer != nullptr; });
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(shown) << TextOf("msgDialog");
    EXPECT_EQ(ViewerText(Icon()), "fetched notes\n");
}

TEST_F(ReadWinFetch, TftpBodyIsFetched)
{
    port = FreePort();
    // -L keeps the server in the foreground, so the process started is the one ServerC ends later,
    // and -s makes the site directory its root, under which pub/notes.txt is found.
    server = std::make_unique<ServerC>(std::vector<std::string>{
        "/usr/sbin/in.tftpd", "-L", "-s", Path("site"), "-a", "127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(UdpBound(port));
    Show(External("tftp"));
    Contents().OpenPart(Icon());
    EXPECT_NE(TextOf("getQueryWin").find("tftp"), std::string::npos);
    ASSERT_TRUE(DispatchUntil([&] { return Icon()->textViewer != nullptr; }));
    EXPECT_EQ(ViewerText(Icon()), "fetched notes\n");
}

// A site's file without a directory: the question names none, rather than
// asking about an empty one.
TEST_F(ReadWinFetch, TheRetrievalQuestionNamesADirectoryOnlyWhenThereIsOne)
{
    for (const char* directory : {"", "; directory=pub"}) {
        Show(std::string("MIME-Version: 1.0\nSubject: x\nContent-Type: multipart/mixed; "
                         "boundary=bb\n\n--bb\nContent-Type: message/external-body; "
                         "access-type=tftp; site=host.example.org") +
             directory + "; name=notes.txt\n\nContent-Type: text/plain\n\n--bb--\n");
        // Declining keeps the test from looking for the host; the wording of the question is all
        // that matters here.
        answers["getQueryWin"] = QUERY_CANCEL;
        asked.clear();
        Contents().OpenPart(Icon());
        std::string question = TextOf("getQueryWin");
        EXPECT_NE(question.find("host.example.org"), std::string::npos) << question;
        // The placeholder for the directory must not be left standing in the text, whether it was
        // filled or dropped. Searching for "irectory" finds the word with a capital or a small
        // first letter.
        EXPECT_EQ(question.find("$DIR"), std::string::npos) << question;
        EXPECT_EQ(question.find("irectory") != std::string::npos, *directory != '\0')
            << question;
        EXPECT_EQ(question.find("pub") != std::string::npos, *directory != '\0') << question;
        EXPECT_EQ(question.back(), '?') << question;
    }
}

TEST_F(ReadWinFetch, HostileSiteRunsNothing)
{
    port = 1;
    // The site and the name carry a semicolon, $() and backquotes. If a shell ever took them as
    // code, touch would create a file P, in the test's directory by the full path or in the
    // current one by the bare name; both places are checked below.
    Show("MIME-Version: 1.0\nSubject: x\nContent-Type: multipart/mixed; boundary=bb\n\n"
         "--bb\nContent-Type: message/external-body; access-type=anon-ftp; "
         "site=\"x;touch " +
         Path("P") + "\"; name=\"$(touch " + Path("P") +
         ")`touch P`\"\n\nContent-Type: text/plain\n\n--bb--\n");
    Contents().OpenPart(Icon());
    DispatchUntil([&] { return PendingFetch(Icon()->part) == nullptr; });
    EXPECT_FALSE(Exists(Path("P")));
    EXPECT_FALSE(Exists("P"));
    EXPECT_NE(TextOf("msgDialog").find("could not be retrieved"), std::string::npos)
        << TextOf("msgDialog");
}

TEST_F(ReadWinFetch, RetrievalContinuesAfterSwitchingAwayAndBack)
{
    StartFtp(false);
    // The second of sleep leaves time to show the other message and come back before the file
    // arrives.
    std::string slow = Write("slowfetch", "#!/bin/sh\nsleep 1\nexec " QRV_FETCH_HELPER " \"$@\"\n");
    chmod(slow.c_str(), 0700);
    Mailcap("text/plain; QUORVEL\nmessage/external-body; " + slow +
            " \"%{access-type}\" %s \"%{site}\" \"%{directory}\" \"%{name}\" \"\" \"\"\n");
    Show(External("anon-ftp"));
    Contents().OpenPart(Icon());
    MsgC* first = messages.back().get();
    // A message with a single plain text part has no icons, so Icon() is null until the first
    // message is back.
    Show("Subject: other\n\nanother message\n");
    EXPECT_EQ(Icon(), nullptr);
    window->SetMessage(first);
    // The icon is looked up again after the switch. It must show the retrieval that went on
    // meanwhile, which it can know only from the pending fetch of the part, since the message
    // stayed alive in the vector.
    ASSERT_NE(Icon(), nullptr);
    EXPECT_TRUE(Icon()->IsSelected());
    EXPECT_NE(Icon()->CurrentFrame(), nullptr);  // the retrieval frame
    ASSERT_TRUE(DispatchUntil([&] { return Icon()->textViewer != nullptr; }));
    EXPECT_EQ(ViewerText(Icon()), "fetched notes\n");
}

TEST_F(ReadWinFetch, CompletionTexts)
{
    StartFtp(false);
    // Arrived while the window was hidden.
    Show(External("anon-ftp"));
    Contents().FetchPart(Icon(), nullptr, nullptr);
    // Hidden before any event is dispatched, so the end of the retrieval cannot be noticed
    // earlier. In a visible window the part would simply be shown; here the arrival is told in a
    // dialog instead.
    window->Hide();
    ASSERT_TRUE(DispatchUntil([&] { return PendingFetches().empty(); }));
    EXPECT_EQ(TextOf("msgDialog"), "File \"notes.txt\" has arrived.");

    // A failure names the command's report.
    asked.clear();
    window->Show();
    Show(External("anon-ftp", "missing.txt"));
    Contents().FetchPart(Icon(), nullptr, nullptr);
    ASSERT_TRUE(DispatchUntil([&] { return PendingFetches().empty(); }));
    // Only the beginning is fixed; the lines after it are the report of the command that failed.
    EXPECT_EQ(TextOf("msgDialog").rfind("File \"missing.txt\" could not be retrieved.\n", 0), 0u)
        << TextOf("msgDialog");

    // A mail-server request goes to the transport.
    asked.clear();
    // The helper takes its mail transport from the environment it inherits, so this has to be set
    // before the retrieval starts and is removed once it has ended.
    setenv("QRVFETCH_TRANSPORT", Recorder("transport").c_str(), 1);
    Show("MIME-Version: 1.0\nSubject: x\nContent-Type: multipart/mixed; boundary=bb\n\n"
         "--bb\nContent-Type: message/external-body; access-type=mail-server; "
         "server=files@example.org; name=big.tar\n\nContent-Type: application/x-tar\n\n"
         "send big.tar\n--bb--\n");
    Contents().FetchPart(Icon(), nullptr, nullptr);
    EXPECT_NE(TextOf("sendQueryWin").find("\"files@example.org\""), std::string::npos);
    EXPECT_NE(TextOf("sendQueryWin").find("send big.tar"), std::string::npos);
    ASSERT_TRUE(DispatchUntil([&] { return PendingFetches().empty(); }));
    unsetenv("QRVFETCH_TRANSPORT");
    EXPECT_EQ(TextOf("msgDialog"), "File \"big.tar\" will arrive by mail at a later time.");
    // Three arguments, one to a line. The "--" ends the options, so an address that begins with a
    // dash would still be taken as an address.
    EXPECT_EQ(Read(Path("transport.args")), "-oi\n--\nfiles@example.org\n");
    EXPECT_NE(Read(Path("transport.in")).find("send big.tar"), std::string::npos);
    // Sending the request succeeds without bringing any data, so the part must not be taken for
    // one that has its file.
    EXPECT_FALSE(Icon()->part->dataFile.length);
}

TEST_F(ReadWinFetch, FileRetrievedIntoAChosenNameSurvivesTheMessage)
{
    StartFtp(false);
    Show(External("anon-ftp"));
    Contents().popupIcon = Icon();
    Contents().SavePart();
    std::string target = Path("kept.txt");
    // The part has not been retrieved yet, so choosing a name starts the retrieval, with the
    // chosen file as its target.
    Contents().SaveChosen(StringC(target.c_str()));
    ASSERT_TRUE(DispatchUntil([&] { return PendingFetches().empty(); }));
    EXPECT_EQ(Read(target), "fetched notes\n");
    window->SetMessage(nullptr);
    messages.clear();
    EXPECT_EQ(Read(target), "fetched notes\n");
    // Nothing is left in the temporary directory, while the chosen file has outlived its message:
    // it belongs to the user.
    EXPECT_EQ(TempLeft(), std::vector<std::string>{});
}

TEST_F(ReadWinFetch, ClosingTheMessageCancelsItsRetrieval)
{
    StartFtp(false);
    // The script never fetches anything. It leaves its process id and would stay for 30 seconds,
    // so an early end comes from the cancelling.
    std::string slow = Write("slowfetch",
                             "#!/bin/sh\necho $$ > " + Path("fetchpid") + "\nsleep 30 & wait\n");
    chmod(slow.c_str(), 0700);
    Mailcap("message/external-body; " + slow + " %s\n");
    Show(External("anon-ftp"));
    Contents().FetchPart(Icon(), nullptr, nullptr);
    ASSERT_TRUE(DispatchUntil([&] { return Read(Path("fetchpid")).size() > 1; }));
    int pid = std::stoi(Read(Path("fetchpid")));
    // Taking the message out of the window does not stop a retrieval, as switching away and back
    // relies on. It is the deletion of the message in the next line that has to, and the window
    // must have let go of it by then.
    window->SetMessage(nullptr);
    messages.clear();
    ASSERT_TRUE(DispatchUntil([&] { return PendingFetches().empty(); }));
    EXPECT_TRUE(DispatchUntil([&] { return !Alive(pid); }, 3000));
    EXPECT_EQ(TempLeft(), std::vector<std::string>{});
}

}  // namespace

namespace {

// Showing one part of a parallel group opens its siblings, and more than
// four only after a yes.
TEST_F(ReadWinParts, ParallelGroupOpensTogetherAndAsksBeyondFour)
{
    Mailcap("text/x-one; QUORVEL\n");
    // For two parts this gives p0 and p1, each opened by "--pp", and then the closing "--pp--". As
    // attachments they all get icons.
    auto group = [](int parts) {
        std::string text = "MIME-Version: 1.0\nSubject: p\n"
                           "Content-Type: multipart/parallel; boundary=pp\n\n";
        for (int i = 0; i < parts; ++i)
            text += "--pp\nContent-Type: text/x-one\nContent-Disposition: attachment; "
                    "filename=p" +
                    std::to_string(i) + "\n\npart " + std::to_string(i) + "\n";
        return text + "--pp--\n";
    };
    auto opened = [this] {
        int count = 0;
        for (ReadIconC* icon : Contents().Icons())
            count += icon->textViewer != nullptr;
        return count;
    };
    Show(group(3));
    // Begins with the middle part, so that siblings before and after it have to be opened.
    Contents().ShowPartGroup(Icon(1));
    EXPECT_EQ(opened(), 3);
    EXPECT_FALSE(AskedFor("manyViewersWin"));

    // Five is the first count beyond the limit. A refusal concerns the group: the part that was
    // asked for still opens, so one viewer is counted.
    answers["manyViewersWin"] = QUERY_CANCEL;
    Show(group(5));
    Contents().ShowPartGroup(Icon(0));
    EXPECT_EQ(TextOf("manyViewersWin"), "The group holds 5 parts.\nOpen all of them at once?");
    EXPECT_EQ(opened(), 1);
}

}  // namespace

namespace {

// ImageMagick's display as the viewer: it stays up showing the picture
// until the part is closed.
TEST_F(ReadWinParts, RealViewerRunsUntilThePartIsClosed)
{
    Mailcap("image/gif; display %s\n");
    // base64 ends its output with a newline, so the closing boundary that is appended to it starts
    // on a line of its own, as it must to be recognised.
    std::string gif = CommandText("convert -size 60x40 xc:red gif:- | base64");
    Show("MIME-Version: 1.0\nSubject: red\nContent-Type: multipart/mixed; boundary=bb\n\n"
         "--bb\nContent-Type: image/gif\nContent-Transfer-Encoding: base64\n\n" +
         gif + "--bb--\n");
    ReadIconC* icon = Icon();
    Contents().OpenPart(icon);
    ASSERT_EQ(Contents().Processes().size(), 1u);
    // The condition is never true, so this dispatches events for the whole time given and lets the
    // viewer come up, and lets an early end be noticed too.
    DispatchUntil([] { return false; }, 1500);
    Shoot("real-viewer");
    EXPECT_EQ(Contents().Processes().size(), 1u);  // still showing
    EXPECT_TRUE(icon->IsSelected());
    Contents().HidePart(icon);
    ASSERT_TRUE(DispatchUntil([&] { return Contents().Processes().empty(); }));
    EXPECT_FALSE(icon->IsSelected());
}

}  // namespace

namespace {

// The program's exit destroys the top-level windows: a retrieval still
// running ends with them and leaves no temporary file.
TEST_F(ReadWinFetch, ExitEndsRunningRetrievals)
{
    std::string slow = Write("slowfetch",
                             "#!/bin/sh\necho $$ > " + Path("fetchpid") + "\nsleep 30 & wait\n");
    chmod(slow.c_str(), 0700);
    // The command ignores where the body is and contacts nobody, so no server is started for this
    // test.
    Mailcap("message/external-body; " + slow + " %s\n");
    Show(External("anon-ftp"));
    Contents().FetchPart(Icon(), nullptr, nullptr);
    ASSERT_TRUE(DispatchUntil([&] { return Read(Path("fetchpid")).size() > 1; }));
    int pid = std::stoi(Read(Path("fetchpid")));
    // Here the window goes while the message is still alive in the vector, so the end of the
    // retrieval and of its temporary file has to come from the window's destruction, not from the
    // message's.
    window.reset();
    ASSERT_TRUE(DispatchUntil([&] { return PendingFetches().empty(); }));
    EXPECT_TRUE(DispatchUntil([&] { return !Alive(pid); }, 3000));
    EXPECT_EQ(TempLeft(), std::vector<std::string>{});
}

}  // namespace
