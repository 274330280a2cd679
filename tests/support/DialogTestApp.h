// The application object and the input helpers of the dialog tests.
#ifndef QRV_TESTS_SUPPORT_DIALOGTESTAPP_H
#define QRV_TESTS_SUPPORT_DIALOGTESTAPP_H

#include <gtest/gtest.h>

#include "shell/VekAppC.h"
#include "tests/support/CaseProcesses.h"
#include "toolkit/HelpC.h"

#include <X11/extensions/XTest.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <string>
#include <vector>

// Makes the application object with the extra command words and the
// built-in resource lines.  Cases that ask for the same share one
// application; one that asks for another starts in a fresh process.  Within
// a case the first call decides.  dir is the case's own directory, removed
// when the case must start afresh.
inline VekAppC* StartApp(const std::vector<std::string>& words = {},
                         const std::vector<std::string>& resources = {},
                         const std::string& dir = "")
{
    if (vekApp && ClaimedHere())
        return vekApp;
    std::string key = "StartApp";
    for (const std::string& word : words)
        key += "\nword " + word;
    for (const std::string& line : resources)
        key += "\nline " + line;
    // Where the resource files and the pictures come from (the widget set
    // takes its picture path at its first look-up).
    for (const char* variable : {"XAPPLRESDIR", "XBMLANGPATH"}) {
        const char* value = std::getenv(variable);
        key += std::string("\n") + variable + " " + (value ? value : "(unset)");
    }
    ClaimProcess(key, dir);
    if (vekApp)
        return vekApp;
    InstallHelp();
    static std::vector<std::string> keptWords;
    static std::vector<std::string> keptResources;
    static std::vector<char*> argv;
    static std::vector<String> fallback;
    keptWords = {"quorvel"};
    keptWords.insert(keptWords.end(), words.begin(), words.end());
    for (std::string& word : keptWords)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    keptResources = resources;
    for (std::string& line : keptResources)
        fallback.push_back(&line[0]);
    fallback.push_back(nullptr);
    int argc = static_cast<int>(keptWords.size());
    new VekAppC(&argc, argv.data(), "quorvel", "Quorvel", fallback.data());
    return vekApp;
}

// Runs every pending event, timer and input until the program is idle.
inline void Settle()
{
    XSync(vekApp->display, False);
    while (XtAppPending(vekApp->context)) {
        XtAppProcessEvent(vekApp->context, XtIMAll);
        XSync(vekApp->display, False);
    }
}

// A real button-1 click in the middle of w, through the XTEST extension;
// the events wait in the server's queue for the program's next loop.
inline void Click(Widget w)
{
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    XtTranslateCoords(w, static_cast<Position>(width / 2), static_cast<Position>(height / 2), &x,
                      &y);
    Display* display = XtDisplayOfObject(w);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
}

// A real key press and release, through the XTEST extension, with the
// keyboard given to w's window as a window manager gives it to a dialog
// that comes up; the events wait for the program's next loop.
inline void PressKey(Widget w, KeySym key)
{
    Display* display = XtDisplayOfObject(w);
    XSetInputFocus(display, XtWindow(w), RevertToParent, CurrentTime);
    KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
}

// The text of a compound string, each separator a newline.
inline std::string TextOf(XmString string)
{
    std::string text;
    XmStringContext context;
    if (!string || !XmStringInitContext(&context, string))
        return text;
    char* segment = nullptr;
    XmStringCharSet charset = nullptr;
    XmStringDirection direction;
    Boolean separator = False;
    while (XmStringGetNextSegment(context, &segment, &charset, &direction, &separator)) {
        text += segment ? segment : "";
        if (separator)
            text += '\n';
        XtFree(segment);
        XtFree(charset);
    }
    XmStringFreeContext(context);
    return text;
}

inline std::string ResourceText(Widget w, const char* resource)
{
    XmString string = nullptr;
    XtVaGetValues(w, resource, &string, nullptr);
    std::string text = TextOf(string);
    XmStringFree(string);
    return text;
}

#endif
