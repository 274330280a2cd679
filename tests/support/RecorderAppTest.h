// The running application on the test's private X server with a spool of
// numbered messages and a recorder command, for the windows that hand
// messages to external commands.  The recorder copies what it gets (the
// file named by its argument, else its input) into a new "rec." file of
// the fixture's "rec" directory and notes the argument's mode and kind in
// "modes"; with FAIL set it then prints "refused by recorder" and exits 3.
// Every modal dialog is answered at once, by default with OK: its name is
// kept in asked and its message text in reports; a test that sets respond
// answers in its place (0 leaves the answer at OK).
#ifndef QRV_TESTS_SUPPORT_RECORDERAPPTEST_H
#define QRV_TESTS_SUPPORT_RECORDERAPPTEST_H

// Before X's headers, which define names the messages and the tests use.
#include "mailstore/MsgC.h"

#include <gtest/gtest.h>

#include "app/AppHostsC.h"
#include "app/MailAppC.h"
#include "app/MainWinC.h"
#include "app/MsgItemC.h"
#include "shell/ModalQuery.h"
#include "mailstore/FolderC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/CaseProcesses.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/TempDirTest.h"
#include "toolkit/VBoxC.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

class RecorderAppTest : public TempDirTest {
protected:
    RecorderAppTest() : TempDirTest("recorder") {}

    // Message n: sender sN@example.org, "Subject: Number N", a header
    // "X-Hidden: hN" that is not displayed, and the body "Body N.".
    static std::string Msg(int n)
    {
        std::string digit = std::to_string(n % 10);
        return "From sender@example.org Mon Dec 14 10:00:0" + digit + " 2026\nFrom: s" + digit +
               "@example.org\nSubject: Number " + digit + "\nX-Hidden: h" + digit +
               "\nStatus: RO\n\nBody " + digit + ".\n\n";
    }

    // Starts the program on count messages with the resource lines.
    void Start(int count, const std::string& rcLines = "")
    {
        std::string spool;
        for (int n = 1; n <= count; n++)
            spool += Msg(n);
        StartOn(spool, rcLines);
    }

    // Starts the program on that spool text (and extraSpool after it).
    void StartOn(const std::string& spool, const std::string& rcLines = "")
    {
        for (const char* dir : {"home", "tmp", "rec"})
            mkdir(Path(dir).c_str(), 0700);
        Write("spool", spool + extraSpool);
        Write("mailcap", "text/plain; cat %s; copiousoutput\n");
        Write("recorder", "#!/bin/sh\n"
                          "out=$(mktemp \"$REC/rec.XXXXXX\")\n"
                          "if [ -n \"$1\" ]; then stat -c '%a %F' \"$1\" >> \"$REC/modes\"; "
                          "cat \"$1\" > \"$out\";\n"
                          "else cat > \"$out\"; fi\n"
                          "[ -z \"$FAIL\" ] || { echo \"refused by recorder\"; exit 3; }\n");
        chmod(Path("recorder").c_str(), 0755);
        Write("quorvelrc", "Quorvel*versionNumber:\t1.3.3\nQuorvel*confirmFolderType:\tFalse\n"
                           "Quorvel*checkInterval:\t0\n" +
                               rcLines);
        setenv("HOME", Path("home").c_str(), 1);
        setenv("MAIL", Path("spool").c_str(), 1);
        setenv("QUORVELRC", Path("quorvelrc").c_str(), 1);
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        setenv("MAILCAPS", Path("mailcap").c_str(), 1);
        setenv("REC", Path("rec").c_str(), 1);
        setenv("XBMLANGPATH", QRV_BITMAPS_PATH, 1);
        UseProgramAppDefaults();
        static char name[] = "quorvel";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        SetQueryResponder(AnswerAndRecord, this);
        ClaimProcess("", dir);
        new AppHostsC;
        app = new MailAppC(argc, argv, "quorvel", "Quorvel");
        Settle();
    }

    MsgC* M(int n) const { return app->InBox()->MsgAt(static_cast<unsigned>(n - 1)); }

    // The rows of those messages become the selection; no popup message.
    void Select(const std::vector<int>& numbers)
    {
        VItemListC rows;
        for (int n : numbers)
            rows.Add(M(n)->Item());
        app->MainWin()->popupMsg = nullptr;
        app->MainWin()->MsgVBox()->SelectItemsOnly(rows);
    }

    // The numbers of the messages whose rows are selected, in order.
    std::vector<int> Selected() const
    {
        std::vector<int> numbers;
        const VItemListC& rows = app->MainWin()->MsgVBox()->SelectedItems();
        for (unsigned i = 0; i < rows.Size(); ++i)
            numbers.push_back(static_cast<MsgItemC*>(rows[i])->Msg()->Number());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    std::vector<std::string> Entries(const std::string& dir, const std::string& prefix) const
    {
        std::vector<std::string> names;
        if (DIR* stream = opendir(Path(dir).c_str())) {
            while (dirent* entry = readdir(stream))
                if (entry->d_name[0] != '.' && std::string(entry->d_name).rfind(prefix, 0) == 0)
                    names.push_back(entry->d_name);
            closedir(stream);
        }
        return names;
    }

    // Runs the event loop until TMPDIR is empty again (every run ended and
    // its file went) and at least that many records exist.
    bool WaitForRuns(size_t records)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!Entries("tmp", "").empty() || Entries("rec", "rec.").size() < records) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // What the runs received, sorted.
    std::vector<std::string> Records() const
    {
        std::vector<std::string> texts;
        for (const std::string& name : Entries("rec", "rec."))
            texts.push_back(Read(Path("rec/" + name)));
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    std::string InfoLine() const
    {
        char* text = XmTextFieldGetString(app->MainWin()->InfoMsg());
        std::string result = text ? text : "";
        XtFree(text);
        return result;
    }

    bool Has(int n, uint32_t bit) const { return M(n)->IsSet(bit); }

    MailAppC* app = nullptr;
    std::vector<std::string> reports;
    std::vector<std::string> asked;
    std::function<int(Widget dialog)> respond;
    // Messages placed after the numbered ones by Start.
    std::string extraSpool;

private:
    static int AnswerAndRecord(Widget dialog, void* data)
    {
        auto* self = static_cast<RecorderAppTest*>(data);
        self->asked.push_back(XtName(dialog));
        self->reports.push_back(ResourceText(dialog, XmNmessageString));
        int answer = self->respond ? self->respond(dialog) : 0;
        return answer ? answer : QUERY_OK;
    }
};

#endif
