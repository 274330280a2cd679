// The save manager over real folders and files: default folders by save
// type with hostile senders, saving rows with their reports and deletions,
// appending to files, and the existing-file question answered through the
// query seam.
// These before X's headers, whose macros clash with their names.
#include <gtest/gtest.h>

#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"

#include "app/MsgItemC.h"
#include "toolkit/QueryDialog.h"
#include "app/SaveMgrC.h"
#include "shell/ModalQuery.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/SaveRulePrefC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/MsgRowHost.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDirTest.h"

#include <Xm/MessageB.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Builds mailbox text, opens it as real folders and hands their messages to a SaveMgrC, then
// checks the files written and what the manager reported. Reports and deletions end in
// RecordingHost, while dialogs go to Answer, which fills in an AnswerC and returns the reply set
// there. The fixture points the default save directory and save file into the test's own
// directory, so the expected names can be spelled out from dir.
std::string Msg(int n, const std::string& from)
{
    return "From x@example.org Mon Jan 25 10:00:00 1999\nFrom: " + from + "\nSubject: s" +
           std::to_string(n) + "\nMessage-ID: <" + std::to_string(n) + "@example.org>\n\nBody " +
           std::to_string(n) + "\n\n";
}

// Deletions are only noted and never carried out, so a test may go on using messages that were
// reported as deleted.
class RecordingHost : public MsgRowHostC {
public:
    using MsgRowHostC::MsgRowHostC;
    // A null text is kept as an empty string, since a std::string cannot be made from null.
    void Broadcast(const char* text) override { reports.push_back(text ? text : ""); }
    void DeleteMsg(MsgC* message) override { deleted.push_back(message->Number()); }
    void DeleteMsgs(VItemListC& rows) override
    {
        for (unsigned i = 0; i < rows.Size(); ++i)
            deleted.push_back(Row(rows[i])->Msg()->Number());
    }
    std::vector<std::string> reports;
    std::vector<int> deleted;
};

// Shows the question, keeps a picture of it and gives the answer asked for.
struct AnswerC {
    int answer;
    // Names the screenshot to take; empty takes none.
    std::string shot;
    // Filled by Answer with the dialog's text, and left as it was when no dialog comes up.
    std::string message;
};

// The data is the AnswerC passed to SetQueryResponder, which must therefore live for as long as a
// dialog may still come up.
int Answer(Widget dialog, void* data)
{
    AnswerC* wanted = static_cast<AnswerC*>(data);
    Settle();
    XmString text = nullptr;
    XtVaGetValues(dialog, XmNmessageString, &text, nullptr);
    char* plain = nullptr;
    if (text && XmStringGetLtoR(text, XmFONTLIST_DEFAULT_TAG, &plain)) {
        wanted->message = plain;
        XtFree(plain);
    }
    // A message box hands out a copy of its message string, so it has to be freed here.
    XmStringFree(text);
    if (!wanted->shot.empty())
        SaveScreenshot(wanted->shot.c_str());
    return wanted->answer;
}

class SaveMgrTest : public TempDirTest {
protected:
    SaveMgrTest() : TempDirTest("save") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        StartApp({}, AppDefaultLines(), dir);
        host = std::make_unique<RecordingHost>(dir);
        GeneralPrefC& prefs = GeneralPrefs();
        // The directory receives folders named after a sender or a rule; the file set next is the
        // default when neither applies.
        prefs.SetSaveDirectory((dir + "/saved").c_str());
        prefs.SetSaveFile((dir + "/mbox").c_str());
        mkdir(Path("saved").c_str(), 0700);
        manager = std::make_unique<SaveMgrC>();
        // Error dialogs are acknowledged; the last one's text is kept.
        SetQueryResponder(Answer, &errors);
    }
    void TearDown() override
    {
        folders.clear();
        // The responder holds a pointer to errors, a member that goes away with the fixture, so it
        // is taken out first.
        SetQueryResponder(nullptr, nullptr);
        TempDirTest::TearDown();
    }

    // The folder is scanned before its items are made, because rows are built from the messages'
    // items. The fixture keeps ownership, and a pointer returned earlier stays valid when another
    // folder is opened, as the vector holds pointers and not the folders themselves.
    UnixFolderC* Open(const std::string& name, const std::string& box)
    {
        Write(name, box);
        folders.push_back(std::make_unique<UnixFolderC>(Path(name).c_str(), false));
        EXPECT_TRUE(folders.back()->Scan());
        folders.back()->CreateMsgItems();
        return folders.back().get();
    }

    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<SaveMgrC> manager;
    std::vector<std::unique_ptr<UnixFolderC>> folders;
    AnswerC errors{QUERY_OK, "", ""};
};

TEST_F(SaveMgrTest, DefaultFolderBySaveTypeKeepsSendersToOneName)
{
    // Senders 2 to 4 would be dangerous as file names. In "../../.bashrc" both slashes become "_"
    // and another goes before the leading dot, giving "_.._.._.bashrc". In the quoted "$(touch P)"
    // the quotes, dollar, parentheses and blank each become "_", giving "___touch_P__".
    UnixFolderC* folder = Open(
        "in", Msg(1, "Ann <ann@example.org>") + Msg(2, "\"x\" <../../.bashrc@x>") + Msg(3, "*@x") +
                  Msg(4, "\"$(touch P)\"@x") + Msg(5, "list-owner@lists.example.org"));
    // Only message 5 fits this rule. For the others the pattern types fall back to the save file,
    // the user or the address, as the type says.
    SaveRulePrefs().rules.Add("lists.example.org", "lists");
    const std::string saved = dir + "/saved/";
    struct {
        int type;
        // An index from 0, so 4 is the message numbered 5.
        unsigned msg;
        std::string name;
    } cases[] = {
        {SAVE_BY_FOLDER, 0, dir + "/mbox"},
        {SAVE_BY_USER, 0, saved + "ann"},
        {SAVE_BY_ADDRESS, 0, saved + "ann@example.org"},
        {SAVE_BY_USER, 1, saved + "_.._.._.bashrc"},
        {SAVE_BY_ADDRESS, 2, saved + "_@x"},
        {SAVE_BY_ADDRESS, 3, saved + "___touch_P__@x"},
        {SAVE_BY_PATTERN, 0, dir + "/mbox"},
        {SAVE_BY_PATTERN_USER, 0, saved + "ann"},
        {SAVE_BY_PATTERN_ADDRESS, 1, saved + "_.._.._.bashrc@x"},
        {SAVE_BY_PATTERN, 4, saved + "lists"},
    };
    for (const auto& entry : cases) {
        GeneralPrefs().saveType = entry.type;
        manager->SetDefaultFolder(folder->MsgAt(entry.msg));
        EXPECT_EQ(std::string(manager->defFolderName.data), entry.name)
            << "type " << entry.type << " message " << entry.msg + 1;
    }
    // The type is still SAVE_BY_PATTERN from the last case; without a message there is no sender
    // to match and the save file is used.
    manager->SetDefaultFolder(nullptr);
    EXPECT_EQ(std::string(manager->defFolderName.data), dir + "/mbox");
    // Nothing ran: the command in the sender stayed text.
    struct stat status;
    // Looks in both places where a "touch P" could have left its file, the working directory and
    // the save directory.
    EXPECT_NE(stat("P", &status), 0);
    EXPECT_NE(stat(Path("saved/P").c_str(), &status), 0);
}

TEST_F(SaveMgrTest, SavingRowsReportsWhatWasSaved)
{
    UnixFolderC* source = Open("in", Msg(1, "a@x") + Msg(2, "b@x") + Msg(3, "c@x"));
    UnixFolderC* target = Open("target", "");
    VItemListC rows;
    for (unsigned i = 0; i < 3; ++i)
        rows.Add(source->MsgAt(i)->Item());
    manager->SaveMsgs(rows, target, true);
    ASSERT_EQ(host->reports.size(), 1u);
    EXPECT_EQ(host->reports[0],
              "Messages 1, 2, 3 saved to " + std::string(target->label.data) + " and deleted.");
    EXPECT_EQ(host->deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(source->MsgAt(1)->IsSaved());
    // The folder saved to last stands at the front of the recent ones.
    EXPECT_EQ(GeneralPrefs().RecentFolders()[0]->data, std::string(target->name.data));

    manager->SaveMsg(source->MsgAt(0), target, false);
    EXPECT_EQ(host->reports.back(), "Message 1 saved to " + std::string(target->label.data));
    VItemListC none;
    manager->SaveMsgs(none, target, true);
    // An empty selection is still reported, so the user does not take silence for success.
    EXPECT_EQ(host->reports.back(), "NO messages saved");

    // A folder that cannot be made saves nothing.
    Write("plain", "x");
    size_t reports = host->reports.size();
    // "plain" is an ordinary file, so nothing can be created below it. The failure goes to a
    // dialog and adds no report.
    manager->SaveMsgToFolder(source->MsgAt(0), (dir + "/plain/f").c_str(), false);
    EXPECT_EQ(host->reports.size(), reports);
    // rfind from position 0 compares only the beginning, leaving the rest of the message open.
    EXPECT_EQ(errors.message.rfind("Could not create folder: " + dir + "/plain/f.", 0), 0u)
        << errors.message;
}

TEST_F(SaveMgrTest, SavingToAFileAppends)
{
    UnixFolderC* source = Open("in", Msg(1, "a@x") + Msg(2, "b@x"));
    StringC file = Path("out.txt").c_str();
    manager->SaveMsgToFile(source->MsgAt(0), file, false, false, false);
    EXPECT_EQ(Read(file.data), "Body 1\n");
    VItemListC rows;
    rows.Add(source->MsgAt(0)->Item());
    rows.Add(source->MsgAt(1)->Item());
    manager->SaveMsgsToFile(rows, file, true, false, false);
    // The first line is from the save above. A single message is written as its body alone, while
    // each of several is followed by an empty line.
    EXPECT_EQ(Read(file.data), "Body 1\nBody 1\n\nBody 2\n\n");
    EXPECT_EQ(host->reports.back(),
              "Messages 1, 2 saved to " + std::string(file.data) + " and deleted.");
    // The directory "no/dir" does not exist, so the open fails. Here the failure is both reported
    // to the host and shown in a dialog.
    manager->SaveMsgToFile(source->MsgAt(1), Path("no/dir/f").c_str(), false, false, false);
    EXPECT_EQ(host->reports.back(), "Message 2 NOT saved.");
    EXPECT_EQ(errors.message.rfind("Could not open file: ", 0), 0u) << errors.message;
}

TEST_F(SaveMgrTest, ExistingFileQuestions)
{
    Write("exists", "x");
    StringC file = Path("exists").c_str();
    for (int given : {QUERY_OK, QUERY_NO, QUERY_CANCEL}) {
        // One picture is enough, so only the first round names a screenshot.
        AnswerC wanted{given, given == QUERY_OK ? "saveToFileQueryWin" : "", ""};
        SetQueryResponder(Answer, &wanted);
        EXPECT_EQ(manager->QueryFileExists(file), given);
        EXPECT_EQ(wanted.message, std::string(file.data) + " exists.");
    }
    AnswerC overwrite{QUERY_NO, "overwriteQueryWin", ""};
    SetQueryResponder(Answer, &overwrite);
    EXPECT_EQ(OverwriteQuery(file, vekApp->appShell), QUERY_NO);
    // A file that is not there is written without a question.
    overwrite.message = "asked";
    EXPECT_EQ(OverwriteQuery(Path("absent").c_str(), vekApp->appShell), QUERY_OK);
    EXPECT_EQ(overwrite.message, "asked");
}

}  // namespace
