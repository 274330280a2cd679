// The whole application object in the test process, started like the
// program with its own home, spool, folder directory, temporary directory,
// mailcap and resource file, and the tools its tests share: running the
// event loop, finding a shown top-level window by its WM_CLASS name, a
// real double click on a message row.  A suite says what its cases start
// with besides (resource lines, the program's application defaults, the
// test mailcap) before it calls Start.
#ifndef QRV_TESTS_SUPPORT_MAILAPPFIXTURE_H
#define QRV_TESTS_SUPPORT_MAILAPPFIXTURE_H

// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include <gtest/gtest.h>

#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MainWinP.h"
#include "mailstore/FolderC.h"
#include "prefs/MailPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/CaseProcesses.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/FakeClicks.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/TempDirTest.h"
#include "toolkit/FieldViewC.h"
#include "toolkit/VBoxC.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>

// One message of a "From "-separated spool.
inline std::string SpoolMsg(int n, const char* from, const char* subject)
{
    std::string text = "From sender@example.org Mon Dec 14 10:00:0" + std::to_string(n % 10) +
                       " 2026\n";
    text += std::string("From: ") + from + "\n";
    text += std::string("Subject: ") + subject + "\n";
    text += "Date: Mon, 14 Dec 2026 10:00:0" + std::to_string(n % 10) + " +0000\n";
    text += "Message-Id: <w" + std::to_string(n) + "@example.org>\n";
    text += "\nBody " + std::to_string(n) + ".\n\n";
    return text;
}

// The plain text a rich-text widget holds.
inline std::string PlainText(MimeRichTextC* text)
{
    StringC out;
    text->GetString(out, RichForm::Plain);
    return out.data ? std::string(out.data, out.length) : std::string();
}

// text without its final newlines.
inline std::string WithoutFinalNewlines(std::string text)
{
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

class MailAppFixture : public TempDirTest {
protected:
    explicit MailAppFixture(const char* prefix = "mailappwin") : TempDirTest(prefix) {}

    void Start(const std::string& spoolText, const std::string& rcLines = "")
    {
        mkdir(Path("home").c_str(), 0700);
        mkdir(Path("tmp").c_str(), 0700);
        mkdir(Path("Mail").c_str(), 0700);
        Write("spool", spoolText);
        Write("quorvelrc", "Quorvel*versionNumber:\t1.3.3\nQuorvel*confirmFolderType:\tFalse\n" +
                               suiteLines + rcLines);
        setenv("HOME", Path("home").c_str(), 1);
        setenv("MAIL", Path("spool").c_str(), 1);
        setenv("QUORVELRC", Path("quorvelrc").c_str(), 1);
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        if (testMailcap) {
            Write("mailcap", "text/plain; cat %s; copiousoutput\n");
            setenv("MAILCAPS", Path("mailcap").c_str(), 1);
        }
        setenv("XBMLANGPATH", QRV_BITMAPS_PATH, 1);
        if (programDefaults)
            UseProgramAppDefaults();
        static char name[] = "quorvel";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ClaimProcess(processKey, dir);
        BeforeApplication();
        new AppHostsC;
        app = new MailAppC(argc, argv, "quorvel", "Quorvel");
        win = app->MainWin();
        priv = win ? win->Priv() : nullptr;
        Settle();
    }

    // What a case does once the process is its own and before the
    // application opens its display (such as starting an X server of its
    // own and pointing DISPLAY at it).
    virtual void BeforeApplication() {}

    // Handles every event there is, and what those events bring.
    void Settle()
    {
        for (int round = 0; round < 3; ++round) {
            XSync(app->display, False);
            while (XtAppPending(app->context)) {
                XtAppProcessEvent(app->context, XtIMAll);
                XSync(app->display, False);
            }
        }
    }

    // Runs the event loop until done says so or the seconds ran out (by
    // default a ceiling against a hang, far above what a loaded machine
    // takes).
    template <class DoneT>
    bool RunUntil(DoneT done, int seconds = 30)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The number of mapped top-level windows whose WM_CLASS name is name.
    int MappedShells(const char* name) const
    {
        Display* display = app->display;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        int found = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count; i++) {
            XWindowAttributes attributes;
            XClassHint hint = {nullptr, nullptr};
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable || !XGetClassHint(display, children[i], &hint))
                continue;
            if (hint.res_name && std::string(hint.res_name) == name)
                found++;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        XFree(children);
        return found;
    }

    // A real double click on the message's row in the main window.
    void DoubleClickRow(MsgC* message)
    {
        VBoxC* box = app->MainWin()->MsgVBox();
        RectC r = app->MainWin()->FieldView()->RowRect(message->Item());
        Position x = 0, y = 0;
        XtTranslateCoords(box->ViewDA(), 20,
                          static_cast<Position>((r.y1 + r.y2) / 2 - box->ScrollY()), &x, &y);
        XTestFakeMotionEvent(app->display, -1, x, y, 0);
        Settle();
        FakeClicks(app->display, 2);
        Settle();
    }

    MsgC* InBoxMsg(unsigned i) const { return app->InBox()->MsgAt(i); }

    // A loopback SMTP sink, reached through msmtp as the program's
    // transport command; call it once the program has started.
    std::unique_ptr<SmtpSink> SinkAsTransport()
    {
        mkdir(Path("sink").c_str(), 0755);
        auto sink = std::make_unique<SmtpSink>(Path("sink"));
        std::string config = Write("msmtprc", "account default\nhost 127.0.0.1\nport " +
                                                  std::to_string(sink->port()) +
                                                  "\nfrom tester@example.org\nauth off\ntls off\n");
        chmod(config.c_str(), 0600);
        MailPrefs().SetSendmailCmd(("/usr/bin/msmtp -C " + ShellWord(config)).c_str());
        return sink;
    }

    // What every case of the suite starts with besides its own lines.
    std::string suiteLines = "Quorvel*composeAutoSave:\tFalse\n";
    bool programDefaults = true;
    bool testMailcap = true;
    // What Start claims its process with (CaseProcesses.h): a case that
    // claims the process with a key of its own first and then starts the
    // application in child processes of it gives the same key here.
    std::string processKey;

    MailAppC* app = nullptr;
    MainWinC* win = nullptr;
    MainWinP* priv = nullptr;
};

#endif
