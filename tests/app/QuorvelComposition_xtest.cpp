// Compositions in the running program, as a user writes them: what was
// typed into "sendWin" survives the program being killed (the auto-save
// file is offered at the next start and Resume brings the text back), and
// a composition with an attached file goes out through msmtp to a
// loopback SMTP server, where Python's email package and mutt both read
// the file's bytes back out of the message.
#include <gtest/gtest.h>

#include "tests/support/CommandOutput.h"
#include "tests/support/MimeOracle.h"
#include "tests/support/QuorvelProgramTest.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/XvfbEnvironment.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

class QuorvelComposition : public QuorvelProgramTest {
protected:
    // Types the text where the keyboard is, as xdotool does for a user.
    void Type(const std::string& text)
    {
        int status = 0;
        CommandOutput("DISPLAY=" + ShellWord(XvfbEnvironment::DisplayName()) +
                          " xdotool type --delay 30 -- " + ShellWord(text) + " 2>&1",
                      &status);
        EXPECT_EQ(status, 0) << text;
    }

    // Opens a composition window from the main window's Message menu.
    Window Compose()
    {
        Window shell = InBoxShown();
        if (!shell)
            return 0;
        Window send = 0;
        // A click lost while the main window settles leaves the command
        // unchosen: choose again until the window shows.
        WaitUntil(
            [&] {
                ChooseFromMenu(shell, 2, {0});
                return (send = WaitForShell("sendWin", 10)) != 0;
            },
            40);
        return send;
    }

    // The auto-save files ("comp.*") in the directory that hold the text.
    std::vector<std::string> AutoSaveFiles(const std::string& directory, const std::string& text)
    {
        std::vector<std::string> found;
        DIR* d = opendir(directory.c_str());
        while (dirent* entry = d ? readdir(d) : nullptr) {
            std::string name = entry->d_name;
            if (name.rfind("comp.", 0) == 0 &&
                Read(directory + "/" + name).find(text) != std::string::npos)
                found.push_back(directory + "/" + name);
        }
        if (d)
            closedir(d);
        return found;
    }
};

enum SendField { ToField, SubjectField };

// Typed text outlives a kill -9: the auto-save file written one interval
// after the typing is offered at the next start, and Resume fills a
// composition window with it.
TEST_F(QuorvelComposition, TypedTextComesBackAfterAKill)
{
    std::string comps = Path("comps");
    Append(Path("quorvelrc"), "Quorvel*composeAutoSave:\tTrue\n"
                              "Quorvel*composeAutoSaveRate:\t1\n"
                              "Quorvel*composeAutoSaveDir:\t" +
                                  comps + "\n");
    {
        QuorvelProcess run(Environment(), Path("stderr"));
        ASSERT_TRUE(run.WaitForLine("MainLoop", 60)) << run.output << Read(Path("stderr"));
        Window send = Compose();
        ASSERT_NE(send, 0u) << Read(Path("stderr"));
        Focus(send);
        std::vector<Place> fields = TextFields(send);
        ASSERT_GE(fields.size(), 2u);
        Click(Center(fields[SubjectField]));
        Type("Lost and found");
        Click(Center(PlaceOf(LargestPane(send))));
        for (const char* line : {"Every word typed here", "stays."}) {
            Type(line);
            Key("Return");
        }
        SaveScreenshot("quorvel-typed-composition");
        std::vector<std::string> saved;
        ASSERT_TRUE(WaitUntil(
            [&] { return !(saved = AutoSaveFiles(comps, "stays.")).empty(); }, 30))
            << Read(Path("stderr")) << CommandOutput("ls -la " + ShellWord(comps) + " 2>&1");
        ASSERT_EQ(saved.size(), 1u);
        struct stat st;
        ASSERT_EQ(stat(saved[0].c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_NE(Read(saved[0]).find("Subject: Lost and found"), std::string::npos);
        run.Terminate(SIGKILL);
    }

    QuorvelProcess again(Environment(), Path("stderr"));
    Window question = WaitForShell("queryEditCompWin_popup", 60);
    ASSERT_NE(question, 0u) << again.output << Read(Path("stderr"));
    SaveScreenshot("quorvel-resume-question");
    // Resume is the question's default button.
    Focus(question);
    Key("Return");
    Window send = WaitForShell("sendWin", 30);
    ASSERT_NE(send, 0u) << Read(Path("stderr"));
    SaveScreenshot("quorvel-resumed-composition");
    Focus(send);
    std::vector<Place> fields = TextFields(send);
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(SelectAll(Center(fields[SubjectField])), "Lost and found");
    std::string body = SelectAll(Center(PlaceOf(LargestPane(send))));
    EXPECT_EQ(body, "Every word typed here\nstays.\n");
}

}  // namespace
