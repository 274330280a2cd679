// Typing into the real composition window after a reply that quotes a big
// plain message, on a private X server.  For a 10 MB and a 30 MB message,
// each in a fresh process: the window shown with the reply and the new
// resident memory per byte of the message; the first click into the body
// (through XTEST, to an idle queue); then keys typed through XTEST near
// the top, in the middle and at the end of the body (letters, BackSpace
// and Return), with the median and p95 per key kind of the latency and of
// the process's CPU time.  Beside them, in the same process, the same keys
// at the end of a bare 80x40 widget holding the same text: the figure of
// the widget alone.  "compose_bench reply MEGABYTES" runs one size.
// The server helper first: the X headers define None.
#include "bench/BenchSupport.h"
#include "tests/support/XvfbEnvironment.h"
// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/FileMsgC.h"

#include "tests/support/DialogTestApp.h"

#include "richtext/MimeRichTextC.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <X11/Shell.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

std::string MessageFile(const std::string& body)
{
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                       "/compose_bench." + std::to_string(getpid());
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out) {
        std::fputs("From: ann@example.org\nTo: bob@example.org\nSubject: big\n\n", out);
        std::fwrite(body.data(), 1, body.size(), out);
        std::fclose(out);
    }
    return path;
}

// Latency and CPU time of keys of one kind.
struct KeyTimesC {
    std::vector<double> wall;
    std::vector<double> cpu;
};

double At(std::vector<double> ms, double q)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
}

// The keys go to the window under the pointer, which is moved there first.
void FocusOn(Widget area)
{
    Display* d = XtDisplay(area);
    Window child;
    int x, y;
    XTranslateCoordinates(d, XtWindow(area), DefaultRootWindow(d), 10, 10, &x, &y, &child);
    XTestFakeMotionEvent(d, -1, x, y, 0);
    XSetInputFocus(d, XtWindow(area), RevertToParent, CurrentTime);
    Settle();
}

const char* const kindNames[] = {"letter", "BackSpace", "Return"};

// 120 keys: four letters, a BackSpace and a Return, over and over.
void TypeKeys(Widget area, KeyTimesC (&times)[3])
{
    FocusOn(area);
    Display* d = XtDisplay(area);
    for (int i = 0; i < 120; ++i) {
        int kind = i % 6 == 5 ? 2 : i % 6 == 4 ? 1 : 0;
        KeySym sym = kind == 2 ? XK_Return : kind == 1 ? XK_BackSpace : 'a' + i % 26;
        KeyCode code = XKeysymToKeycode(d, sym);
        auto start = Clock::now();
        double cpu = CpuMs();
        XTestFakeKeyEvent(d, code, True, 0);
        XTestFakeKeyEvent(d, code, False, 0);
        Settle();
        times[kind].cpu.push_back(CpuMs() - cpu);
        times[kind].wall.push_back(Ms(start));
    }
}

void PrintKeys(const std::string& where, KeyTimesC (&times)[3], double floorP95)
{
    for (int k = 0; k < 3; ++k) {
        double p95 = At(times[k].wall, 0.95);
        std::printf("  %-34s %-9s median %6.2f ms  p95 %6.2f ms  (CPU median %6.2f p95 %6.2f)",
                    where.c_str(), kindNames[k], At(times[k].wall, 0.5), p95,
                    At(times[k].cpu, 0.5), At(times[k].cpu, 0.95));
        if (floorP95 > 0)
            std::printf("  %.1fx the bare widget", p95 / floorP95);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Puts the cursor at line `number` of the body, column 3, and shows it.
void CursorToLine(MimeRichTextC* body, int number)
{
    RichScreenP* p = body->priv;
    TextLineC* line = p->firstLine;
    for (int i = 0; i < number && line->next; ++i)
        line = line->next;
    p->cursor = TextPosC(line, 0, std::min(3, line->Run(0)->End()));
    body->ScrollToCursor();
    Settle();
}

int LineCount(MimeRichTextC* body)
{
    int n = 0;
    for (TextLineC* l = body->priv->firstLine; l; l = l->next)
        ++n;
    return n;
}

// The bare widget with the text: p95 of all keys at its end.
double BareWidgetP95(const std::string& text)
{
    Widget shell = XtVaAppCreateShell("bare", "Quorvel", topLevelShellWidgetClass,
                                      vekApp->display, nullptr);
    Arg a[2];
    XtSetArg(a[0], const_cast<char*>("rows"), 40);
    XtSetArg(a[1], const_cast<char*>("columns"), 80);
    MimeRichTextC* widget = new MimeRichTextC(shell, "bare", a, 2);
    XtManageChild(widget->MainWidget());
    widget->SetString(CharSpanC(text.data(), static_cast<unsigned>(text.size())));
    XtRealizeWidget(shell);
    for (int i = 0; i < 400 && !widget->priv->realized; ++i)
        Settle();
    Settle();
    widget->MoveCursor(MimeRichTextC::Motion::FileEnd);
    KeyTimesC times[3];
    TypeKeys(widget->TextArea(), times);
    std::vector<double> all;
    for (KeyTimesC& t : times)
        all.insert(all.end(), t.wall.begin(), t.wall.end());
    delete widget;
    XtDestroyWidget(shell);
    Settle();
    return At(all, 0.95);
}

void Reply(size_t megabytes)
{
    std::string text = PlainLines(megabytes << 20);
    std::string file = MessageFile(text);
    long before = ResidentBytes();
    FileMsgC message(file.c_str(), 0, -1, false);
    SendWinC window("sendWin", vekApp->AppShell());
    MimeRichTextC* body = window.Private()->body.get();
    auto start = Clock::now();
    window.Reply(&message, false, true);
    for (int i = 0; i < 400 && (!body->priv->realized || body->priv->formatCount == 0); ++i)
        Settle();
    Settle();
    double shown = Ms(start) / 1000;
    double perByte = double(ResidentBytes() - before) / double(text.size());
    std::printf("%2zu MB reply: window shown %.3f s; new resident memory %.2f bytes per byte of "
                "the message\n",
                megabytes, shown, perByte);
    auto click = Clock::now();
    double cpu = CpuMs();
    Click(body->TextArea());
    Settle();
    std::printf("  first click into the body          %8.3f s (CPU %.3f s)\n", Ms(click) / 1000,
                (CpuMs() - cpu) / 1000);
    std::fflush(stdout);
    double floor = BareWidgetP95(text);
    std::printf("  bare 80x40 widget, the same text, keys at its end: p95 %.2f ms\n", floor);
    int lines = LineCount(body);
    const char* places[] = {"near the top (line 10)", "in the middle", "at the end"};
    int numbers[] = {10, lines / 2, lines};
    for (int i = 0; i < 3; ++i) {
        CursorToLine(body, numbers[i]);
        KeyTimesC times[3];
        TypeKeys(body->TextArea(), times);
        PrintKeys(std::to_string(megabytes) + " MB reply, " + places[i], times, floor);
    }
    window.Hide();
    Settle();
    unlink(file.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    XvfbEnvironment server;
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        server.SetUp();
    StartApp();
    if (argc == 3 && std::string(argv[1]) == "reply") {
        Reply(std::strtoul(argv[2], nullptr, 10));
        return 0;
    }
    // Each size in a fresh process, so the memory figure is its own.
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    for (size_t megabytes : {10, 30}) {
        std::fflush(stdout);
        std::string command = std::string("'") + self + "' reply " + std::to_string(megabytes);
        if (std::system(command.c_str()) != 0)
            std::printf("the %zu MB reply FAILED\n", megabytes);
    }
    return 0;
}
