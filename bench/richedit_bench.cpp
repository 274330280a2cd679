// Editing the rich-text widget on large documents, on a private X server:
// an 80x40 widget in misc-fixed with the cursor timer off.  Prints the
// latency of 200 keys typed through XTEST at the end of 1, 10 and 30 MB
// plain documents (letters, BackSpace every 10th, Return every 50th), from
// the faked event to an idle queue; Return at line 10 of 10 MB; typing in the
// middle of a 100 kB paragraph; Find forward for the last word and
// backward with a regular expression in a 100 kB run; and pasting 1 to
// 1000 lines into the middle of the large document, where the lines
// behind the paste are renumbered and placed once per paste, so the time
// grows far slower than the number of lines pasted.  Last, a composition
// window shown with a 10 MB and a 30 MB plain body, from setting the body
// to the first paint, beside a memchr count of the body's lines; then the
// ways users bring a big body in (a reply quoting a plain and a MIME
// message, a forward in line, editing a message again, loading a saved
// composition, including a text file, the external editor's text read
// back), each timed to the first paint.  "richedit_bench paths" runs only
// these.
// The server helper first: the X headers define None.
#include "tests/support/XvfbEnvironment.h"
// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/FileMsgC.h"

#include "tests/support/DialogTestApp.h"

#include "richtext/MimeRichTextC.h"
#include "richtext/RichSearchWinC.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// An 80x40 plain widget in a shell of its own, shown.
class Pane {
public:
    Pane(const char* name, const std::string& text)
    {
        shell = XtVaAppCreateShell(name, "Quorvel", topLevelShellWidgetClass, vekApp->display,
                                   nullptr);
        Arg a[2];
        XtSetArg(a[0], const_cast<char*>("rows"), 40);
        XtSetArg(a[1], const_cast<char*>("columns"), 80);
        widget = new MimeRichTextC(shell, name, a, 2);
        XtManageChild(widget->MainWidget());
        widget->SetString(CharSpanC(text.data(), static_cast<unsigned>(text.size())));
        XtRealizeWidget(shell);
        for (int i = 0; i < 400 && !widget->priv->realized; ++i)
            Settle();
        Settle();
    }
    ~Pane()
    {
        delete widget;
        XtDestroyWidget(shell);
        Settle();
    }
    RichScreenP* P() { return widget->priv; }
    void Focus()
    {
        Display* d = vekApp->display;
        Window child;
        int x, y;
        XTranslateCoordinates(d, XtWindow(widget->TextArea()), DefaultRootWindow(d), 10, 10, &x, &y,
                              &child);
        XTestFakeMotionEvent(d, -1, x, y, 0);
        XSetInputFocus(d, XtWindow(widget->TextArea()), RevertToParent, CurrentTime);
        Settle();
    }
    // One key through the server; the time until the queue is idle.
    double Key(KeySym sym)
    {
        Display* d = vekApp->display;
        KeyCode code = XKeysymToKeycode(d, sym);
        auto start = Clock::now();
        XTestFakeKeyEvent(d, code, True, 0);
        XTestFakeKeyEvent(d, code, False, 0);
        Settle();
        return Ms(start);
    }

    Widget shell;
    MimeRichTextC* widget;
};

std::string PlainLines(size_t bytes)
{
    std::string text;
    text.reserve(bytes + 100);
    for (int i = 0; text.size() < bytes; ++i)
        text += "line " + std::to_string(i) + " of a long plain message, short enough to fit\n";
    return text;
}

// One paragraph of words, first "first" and last "lastword".
std::string Paragraph(size_t bytes)
{
    std::string text = "first ";
    while (text.size() < bytes)
        text += "words running on ";
    return text + "lastword";
}

void PrintLatencies(const char* what, std::vector<double> ms)
{
    size_t slowest = static_cast<size_t>(std::max_element(ms.begin(), ms.end()) - ms.begin());
    std::sort(ms.begin(), ms.end());
    auto at = [&ms](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
    };
    std::printf("%-44s %4zu keys  median %7.2f ms  p95 %7.2f ms  max %7.2f ms (key %zu)\n", what,
                ms.size(), at(0.5), at(0.95), ms.back(), slowest + 1);
}

void TypingAtTheEnd(Pane& big, size_t megabytes)
{
    big.widget->MoveCursor(MimeRichTextC::Motion::FileEnd);
    big.Focus();
    std::vector<double> ms;
    for (int i = 0; i < 200; ++i) {
        KeySym sym = i % 50 == 49  ? XK_Return
                     : i % 10 == 9 ? XK_BackSpace
                                   : static_cast<KeySym>('a' + i % 26);
        long layouts = big.P()->formatCount;
        ms.push_back(big.Key(sym));
        if (ms.back() > 100)
            std::printf("    key %d (%s): %.1f ms, %ld full layouts\n", i + 1, XKeysymToString(sym),
                        ms.back(), big.P()->formatCount - layouts);
    }
    std::string what = "typing at the end of " + std::to_string(megabytes) + " MB";
    PrintLatencies(what.c_str(), ms);
}

void ReturnAtLine10(Pane& big)
{
    RichScreenP* p = big.P();
    TextLineC* line = p->firstLine;
    for (int i = 0; i < 9; ++i)
        line = line->next;
    p->cursor = TextPosC(line, 0, 3);
    big.widget->ScrollToCursor();
    big.Focus();
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i)
        ms.push_back(big.Key(XK_Return));
    PrintLatencies("Return at line 10 of 10 MB", ms);
}

void TypingInAParagraph()
{
    Pane pane("paragraph", Paragraph(100000));
    RichScreenP* p = pane.P();
    p->cursor = TextPosC(p->firstLine, 0, 50000);
    pane.Focus();
    std::vector<double> ms;
    for (int i = 0; i < 40; ++i)
        ms.push_back(pane.Key(i % 10 == 9 ? XK_BackSpace : static_cast<KeySym>('a' + i % 26)));
    PrintLatencies("typing in the middle of a 100 kB paragraph", ms);
}

double TimedFind(Pane& pane, const char* pattern, bool wild, bool back)
{
    RichSearchWinC* win = RichSearchWinC::Instance();
    XmTextFieldSetString(win->stringTF, const_cast<char*>(pattern));
    XmToggleButtonSetState(win->wildTB, wild, False);
    XmToggleButtonSetState(win->backTB, back, False);
    pane.P()->hasSelection = false;
    auto start = Clock::now();
    win->Find();
    Settle();
    double ms = Ms(start);
    if (!pane.P()->hasSelection)
        std::printf("    (no match for %s)\n", pattern);
    return ms;
}

void FindInARun()
{
    Pane pane("findRun", Paragraph(100000));
    RichScreenP* p = pane.P();
    RichSearchWinC::Open(pane.widget);
    Settle();
    p->cursor = TextPosC(p->firstLine, 0, 0);
    double forward = TimedFind(pane, "lastword", false, false);
    p->cursor = TextPosC(p->firstLine, 0, p->firstLine->Run(0)->End());
    double backward = TimedFind(pane, "fi[rs]+t", true, true);
    std::printf("%-44s forward for the last word %7.2f ms  backward regex %7.2f ms\n",
                "Find in a 100 kB run", forward, backward);
}

void Pasting(Pane& big)
{
    RichScreenP* p = big.P();
    for (int lines : {1, 10, 100, 1000}) {
        TextLineC* middle = p->firstLine;
        for (int i = 0; i < 70000; ++i)
            middle = middle->next;
        p->cursor = TextPosC(middle, 0, 0);
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "a pasted line\n";
        auto start = Clock::now();
        big.widget->InsertString(CharSpanC(text.data(), static_cast<unsigned>(text.size())));
        Settle();
        double ms = Ms(start);
        std::printf("pasting %4d lines into the middle of 10 MB   %8.2f ms  %7.3f ms a line\n",
                    lines, ms, ms / lines);
    }
}

// The floor: counting the text's lines with memchr.
double LineCountMs(const std::string& text)
{
    auto start = Clock::now();
    size_t lines = 0;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
         ++p)
        ++lines;
    // Used, so the count is not optimised away.
    if (lines == 0)
        std::printf("    (no lines counted)\n");
    return Ms(start);
}

void CompositionWindow(size_t megabytes)
{
    std::string text = PlainLines(megabytes << 20);
    SendWinC window("sendWin", vekApp->AppShell());
    MimeRichTextC* body = window.Private()->body.get();
    auto start = Clock::now();
    window.SetBody(text.c_str());
    window.Show();
    // Shown once the body is laid out and drawn.
    for (int i = 0; i < 400 && (!body->priv->realized || body->priv->formatCount == 0); ++i)
        Settle();
    Settle();
    double ms = Ms(start);
    double floor = LineCountMs(text);
    std::printf("composition window shown with a %2zu MB body %8.3f s (%ld layouts, %d pixels "
                "high); floor: memchr line count %.3f ms (%.0fx)\n",
                megabytes, ms / 1000, body->priv->formatCount, body->priv->docHeight, floor,
                ms / floor);
    window.Hide();
    Settle();
}

// Seconds from the start until the window's body is laid out and drawn.
double UntilShown(SendWinC& window, Clock::time_point start)
{
    MimeRichTextC* body = window.Private()->body.get();
    for (int i = 0; i < 400 && (!body->priv->realized || body->priv->formatCount == 0); ++i)
        Settle();
    Settle();
    return Ms(start) / 1000;
}

std::string MessageFile(const char* name, const std::string& headers, const std::string& body)
{
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/richedit." + std::to_string(getpid()) + "." + name;
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out) {
        std::fwrite(headers.data(), 1, headers.size(), out);
        std::fwrite(body.data(), 1, body.size(), out);
        std::fclose(out);
    }
    return path;
}

const int compositionWays = 8;

const char* const plainHeaders = "From: ann@example.org\nTo: bob@example.org\n"
                                 "Subject: big\n\n";
const char* const mimeHeaders = "From: ann@example.org\nTo: bob@example.org\nSubject: big\n"
                                "MIME-Version: 1.0\nContent-Type: text/plain; charset=us-ascii\n\n";

// One of the ways a user puts a big body into a composition window (the
// one numbered), timed from the command to the first paint.
void CompositionPaths(size_t megabytes, int only)
{
    std::string text = PlainLines(megabytes << 20);
    std::string plainFile = MessageFile("plain", plainHeaders, text);
    std::string mimeFile = MessageFile("mime", mimeHeaders, text);
    std::string textFile = MessageFile("text", "", text);
    auto report = [megabytes](const char* what, double seconds) {
        std::printf("composition window, %-36s %2zu MB body %8.3f s\n", what, megabytes, seconds);
        std::fflush(stdout);
    };
    if (only == 0) {
        SendWinC window("sendWin", vekApp->AppShell());
        auto start = Clock::now();
        window.SetBody(text.c_str());
        window.Show();
        report("its body set directly", UntilShown(window, start));
        window.Hide();
    }
    if (only == 1 || only == 2) {
        FileMsgC message((only == 1 ? plainFile : mimeFile).c_str(), 0, -1, false);
        SendWinC window("sendWin", vekApp->AppShell());
        auto start = Clock::now();
        window.Reply(&message, false, true);
        report(only == 1 ? "reply quoting a plain message" : "reply quoting a MIME message",
               UntilShown(window, start));
        window.Hide();
    }
    if (only == 3) {
        FileMsgC message(mimeFile.c_str(), 0, -1, false);
        MsgListC list;
        list.Append(&message);
        SendWinC window("sendWin", vekApp->AppShell());
        auto start = Clock::now();
        window.Forward(list, false);
        report("forward in line", UntilShown(window, start));
        window.Hide();
    }
    if (only == 4) {
        FileMsgC message(plainFile.c_str(), 0, -1, false);
        SendWinC window("sendWin", vekApp->AppShell(), SendKind::PartEdit);
        auto start = Clock::now();
        window.Show();
        window.EditPart(&message, true, nullptr, nullptr);
        report("editing a message again", UntilShown(window, start));
        window.Hide();
    }
    if (only == 5) {
        SendWinC window("sendWin", vekApp->AppShell());
        auto start = Clock::now();
        window.LoadFile(mimeFile.c_str());
        window.Show();
        report("loading a saved composition", UntilShown(window, start));
        window.Hide();
    }
    if (only == 6) {
        SendWinC window("sendWin", vekApp->AppShell());
        window.Show();
        UntilShown(window, Clock::now());
        auto start = Clock::now();
        StringC included;
        included.ReadFile(textFile.c_str());
        window.Private()->InsertText(included, RichTextType::Plain);
        Settle();
        report("including a text file", Ms(start) / 1000);
        window.Hide();
    }
    if (only == 7) {
        SendWinC window("sendWin", vekApp->AppShell());
        window.SetBody(text.c_str());
        window.Show();
        UntilShown(window, Clock::now());
        SendWinP* p = window.Private();
        StringC written;
        p->body->GetString(written, RichForm::Enriched);
        std::string edited = MessageFile("edited", "", std::string(written.data, written.length));
        p->enriched = true;
        auto start = Clock::now();
        p->EditedFileChanged(edited.c_str());
        Settle();
        report("external editor's text read back", Ms(start) / 1000);
        window.Hide();
        unlink(edited.c_str());
    }
    Settle();
    for (const std::string& file : {plainFile, mimeFile, textFile})
        unlink(file.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    XvfbEnvironment server;
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        server.SetUp();
    StartApp({}, {"*timerOk: False"});
    // "paths megabytes number": one way a big body comes into a
    // composition window, in a process of its own.
    if (argc == 4 && std::string(argv[1]) == "paths") {
        CompositionPaths(std::strtoul(argv[2], nullptr, 10), std::atoi(argv[3]));
        return 0;
    }
    for (size_t megabytes : {1, 10, 30}) {
        Pane big("big", PlainLines(megabytes << 20));
        TypingAtTheEnd(big, megabytes);
        if (megabytes == 10) {
            ReturnAtLine10(big);
            Pasting(big);
        }
    }
    TypingInAParagraph();
    FindInARun();
    for (size_t megabytes : {10, 30})
        CompositionWindow(megabytes);
    // Each way in a fresh process: none reuses memory an earlier case
    // touched, as none does when a user opens a composition.
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    for (size_t megabytes : {10, 30}) {
        for (int way = 0; way < compositionWays; ++way) {
            std::fflush(stdout);
            std::string command = std::string("'") + self + "' paths " + std::to_string(megabytes) +
                                  " " + std::to_string(way);
            if (std::system(command.c_str()) != 0)
                std::printf("composition way %d FAILED\n", way);
        }
    }
    return 0;
}
