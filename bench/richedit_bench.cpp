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
// to the first paint, beside a memchr count of the body's lines.
// The server helper first: the X headers define None.
#include "tests/support/XvfbEnvironment.h"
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

}  // namespace

int main()
{
    XvfbEnvironment server;
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        server.SetUp();
    StartApp({}, {"*timerOk: False"});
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
    return 0;
}
