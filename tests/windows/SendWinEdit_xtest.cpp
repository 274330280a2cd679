// The external edit and spell check with real programs (ed, vim, ispell
// and xterm through xtermexec) in a temporary directory whose name holds a
// blank and a quote: the attachment comes back where its place-holder
// stands, a deleted place-holder deletes its attachment, a failed run keeps
// a changed file, and no program's file is left behind.
#include <gtest/gtest.h>

#include "tests/support/SendWinFixture.h"

#include "prefs/MailPrefC.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SignalLoop.h"
#include "windows/SendIconC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// Replaces each word ispell -a flags by its first guess, as a spelling
// checker run by a user would.
const char* const spellScript = R"(import subprocess, sys
path = sys.argv[1]
lines = open(path).read().split('\n')
ispell = subprocess.Popen(['ispell', '-a'], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                          text=True)
ispell.stdout.readline()
out = []
for line in lines:
    ispell.stdin.write('^' + line + '\n')
    ispell.stdin.flush()
    fixes = []
    while True:
        reply = ispell.stdout.readline()
        if reply in ('\n', ''):
            break
        if reply.startswith('& '):
            head, guesses = reply[2:].split(': ', 1)
            word, count, offset = head.split()
            fixes.append((int(offset) - 1, word, guesses.split(', ')[0].strip()))
    for offset, word, guess in sorted(fixes, reverse=True):
        line = line[:offset] + guess + line[offset + len(word):]
    out.append(line)
open(path, 'w').write('\n'.join(out))
)";

std::vector<std::string> Leftovers(const std::string& dir, const char* prefix = "filt.")
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind(prefix, 0) == 0)
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

class SendWinEditTest : public SendWinTest {
protected:
    void SetUp() override
    {
        SendWinTest::SetUp();
        tmp = Path("t m'p");
        mkdir(tmp.c_str(), 0700);
        setenv("TMPDIR", tmp.c_str(), 1);
        w = NewWindow();
        w->Show();
        XmToggleButtonSetState(w->Private()->optTextPlainTB, True, True);
        MimeRichTextC* body = w->Private()->body.get();
        body->SetTextType(RichTextType::Plain);
        body->SetString("Hello world, I will recieve it.\n");
        std::string data = Write("doc.txt", "attached bytes\n");
        icon = new SendIconC(w, "text/plain", data.c_str(), "doc.txt");
        w->Private()->AddIcon(icon);
        body->priv->AddGraphic(icon);
        body->AddString("\nLast line.\n");
    }

    // Runs the command as the editor (or the checker) to its end.
    void Run(const std::string& command, bool spell = false)
    {
        SendWinP& p = *w->Private();
        (spell ? SendPrefs().spellCommand : SendPrefs().editCommand) = command.c_str();
        XtCallCallbacks(spell ? p.fileSpellPB : p.fileEditPB, XmNactivateCallback, nullptr);
        int& pid = spell ? p.spellPid : p.editPid;
        ASSERT_GT(pid, 0) << command;
        EXPECT_FALSE(XtIsSensitive(p.editPD));
        EXPECT_FALSE(XtIsSensitive(w->FilePD()));
        EXPECT_TRUE(DispatchUntil([&] { return pid == 0; }, 25000)) << command;
        EXPECT_TRUE(XtIsSensitive(p.editPD));
        EXPECT_TRUE(XtIsSensitive(w->FilePD()));
    }

    std::string Body() { return Text(w->Private()->body.get()); }
    unsigned Icons() { return w->Private()->body->Graphics().Size(); }

    std::string tmp;
    SendWinC* w = nullptr;
    SendIconC* icon = nullptr;
};

TEST_F(SendWinEditTest, EditorsGiveTheAttachmentBack)
{
    // The refill below is measured for the place-holder of the program's
    // first icon: icons are numbered from the program's start.
    ClaimFirstUse(dir);
    std::string script = Write("ed.script", "g/Hello/s//Howdy/\nw\nq\n");
    Run("ed -s $FILE < " + script);
    EXPECT_EQ(Body().find("Howdy world"), 0u) << Body();
    ASSERT_EQ(Icons(), 1u);
    EXPECT_EQ(w->Private()->body->Graphics()[0], icon);

    // A refill splits the place-holder over two lines (the grep makes
    // sure of it, or the run fails and nothing is reloaded).
    Run("vim -Es -u NONE -c 'set tw=45' -c 1 -c 'normal gqG' -c wq $FILE && "
        "grep -q 'GRAPHIC [0-9]* -$' $FILE");
    ASSERT_EQ(Icons(), 1u) << Body();
    EXPECT_EQ(w->Private()->body->Graphics()[0], icon);
    EXPECT_NE(Body().find("Last line."), std::string::npos);
    EXPECT_EQ(Body().find("\nLast line."), std::string::npos) << Body();
    EXPECT_TRUE(Leftovers(tmp).empty());
}

TEST_F(SendWinEditTest, SpellCheckTakesTheFirstGuess)
{
    std::string guess = CommandOutput(
        "echo recieve | ispell -a | sed -n 's/^& recieve [0-9]* [0-9]*: \\([^,]*\\).*/\\1/p'");
    ASSERT_FALSE(guess.empty());
    guess.pop_back();
    std::string script = Write("spell.py", spellScript);
    Run("python3 " + script + " $FILE", true);
    EXPECT_NE(Body().find("I will " + guess + " it."), std::string::npos) << Body();
    EXPECT_EQ(Icons(), 1u) << Body();
    EXPECT_TRUE(Leftovers(tmp).empty());
}

TEST_F(SendWinEditTest, LostPlaceholderAndFailedRun)
{
    ASSERT_EQ(Leftovers(tmp, "part.").size(), 1u);
    Run("sed -i 's/ (GRAPHIC [0-9]* - DO NOT MODIFY) //' $FILE");
    EXPECT_EQ(Icons(), 0u);
    EXPECT_TRUE(Leftovers(tmp, "part.").empty());
    EXPECT_NE(ResourceText(vekApp->messageDialog, XmNmessageString).find("will be deleted"),
              std::string::npos);

    // A failure after a change leaves the body and keeps the file.
    std::string before = Body();
    Run("echo more >> $FILE; exit 2");
    EXPECT_EQ(Body(), before);
    std::vector<std::string> kept = Leftovers(tmp);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(ResourceText(vekApp->messageDialog, XmNmessageString)
                  .find("the edited file is kept in " + tmp + "/" + kept[0]),
              std::string::npos);
}

// An attachment deleted before the edit waits only for Undo: it was never
// written out, so it is not reported missing and goes with the Undo chain,
// while the one in the text comes back.
TEST_F(SendWinEditTest, DeletedAttachmentIsNotReportedMissing)
{
    SendWinP& p = *w->Private();
    std::string data = Write("gone.txt", "deleted bytes\n");
    auto* gone = new SendIconC(w, "text/plain", data.c_str(), "gone.txt");
    p.AddIcon(gone);
    p.body->priv->AddGraphic(gone);
    ASSERT_EQ(Leftovers(tmp, "part.").size(), 2u);
    p.body->RemoveGraphic(gone);
    std::string script = Write("ed.script", "g/Hello/s//Howdy/\nw\nq\n");
    Run("ed -s $FILE < " + script);
    EXPECT_EQ(Body().find("Howdy world"), 0u) << Body();
    if (vekApp->messageDialog) {
        EXPECT_FALSE(XtIsManaged(vekApp->messageDialog))
            << ResourceText(vekApp->messageDialog, XmNmessageString);
    }
    ASSERT_EQ(Icons(), 1u);
    EXPECT_EQ(p.body->Graphics()[0], icon);
    EXPECT_EQ(Leftovers(tmp, "part.").size(), 1u);
}

// The interactive default: vi in an xterm, driven by keys.
TEST_F(SendWinEditTest, EditorInAnXterm)
{
    std::string helpers = QRV_HELPERS_DIR;
    setenv("PATH", (helpers + ":" + getenv("PATH")).c_str(), 1);
    SendWinP& p = *w->Private();
    SendPrefs().editCommand = "xtermexec Editor vi $FILE";
    XtCallCallbacks(p.fileEditPB, XmNactivateCallback, nullptr);
    ASSERT_GT(p.editPid, 0);
    Widget shell = w->Shell();
    Position x = 0, y = 0;
    XtVaGetValues(shell, XmNx, &x, XmNy, &y, nullptr);
    // Wait for the xterm to show vi, then type into it.
    std::string found;
    for (int i = 0; i < 100 && found.empty(); i++) {
        DispatchUntil([] { return false; }, 100);
        found = CommandOutput("xdotool search --name '^Editor$' 2>/dev/null | head -1");
    }
    ASSERT_FALSE(found.empty());
    found.pop_back();
    CommandOutput(
        "timeout 20 xdotool search --sync --onlyvisible --name '^Editor$' >/dev/null 2>&1");
    SaveScreenshot("external-edit");
    // xterm takes no sent events: the keys go where the pointer is.
    CommandOutput("xdotool mousemove --window " + found + " 20 20");
    CommandOutput("xdotool type --delay 30 ':%s/Hello/Howdy/\n:wq\n'");
    EXPECT_TRUE(DispatchUntil([&] { return p.editPid == 0; }, 25000));
    EXPECT_EQ(Body().find("Howdy world"), 0u) << Body();
    EXPECT_EQ(Icons(), 1u);
    EXPECT_TRUE(Leftovers(tmp).empty());
}

}  // namespace
