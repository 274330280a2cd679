// The composition window on a real display: its widget tree per kind, the
// Edit menu's accelerator texts, the option toggles and the fixed-font
// rule, the header arrangements, the set-up from fixture messages, saving
// and loading, closing (by the File menu and by the window manager) and
// reuse.
#include <gtest/gtest.h>

#include "mailstore/FileMsgC.h"

#include "compose/CompositionSaver.h"
#include "foundation/shell/ModalQuery.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDirTest.h"
#include "windows/SendBodyC.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <Xm/Form.h>
#include <Xm/ToggleB.h>

#include <fstream>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int AnswerOk(Widget, void*)
{
    return QUERY_OK;
}

std::string Text(MimeRichTextC* field, RichForm form = RichForm::Plain)
{
    StringC text;
    field->GetString(text, form);
    return text.data ? std::string(text.data, text.length) : std::string();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string LoginName()
{
    struct passwd* pw = getpwuid(getuid());
    return pw ? pw->pw_name : "root";
}

class SendWinTest : public TempDirTest {
protected:
    SendWinTest() : TempDirTest("sendwin") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        setenv("HOME", dir.c_str(), 1);
        setenv("TMPDIR", dir.c_str(), 1);
        StartApp({}, AppDefaultLines());
        SetQueryResponder(AnswerOk, nullptr);
        MailPrefs().saveOnInterrupt = false;
        SendPrefs().composeAutoSave = false;
    }
    void TearDown() override
    {
        windows.clear();
        SetQueryResponder(nullptr, nullptr);
        TempDirTest::TearDown();
    }

    SendWinC* NewWindow(SendKind kind = SendKind::New)
    {
        windows.push_back(std::make_unique<SendWinC>("sendWin", vekApp->AppShell(), kind));
        return windows.back().get();
    }

    // A message of its own file.
    FileMsgC* Message(const std::string& name, const std::string& text)
    {
        messages.push_back(
            std::make_unique<FileMsgC>(Write(name, text).c_str(), 0, -1, false));
        return messages.back().get();
    }

    static MimeRichTextC* Field(SendWinC* w, HeaderRow row) { return w->Private()->Field(row); }

    std::vector<std::unique_ptr<FileMsgC>> messages;
    std::vector<std::unique_ptr<SendWinC>> windows;
};

const char* const plainMessage =
    "From: Ann Example <ann@example.org>\n"
    "To: bob@example.org\n"
    "Subject: Lunch\n"
    "Message-Id: <1@example.org>\n"
    "\n"
    "Shall we meet at noon?\n";

// ---------------------------------------------------------------- the tree

TEST_F(SendWinTest, WidgetTreeFollowsTheKind)
{
    struct CaseC {
        SendKind kind;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const CaseC cases[] = {
        {SendKind::New,
         {"*fileSendPB", "*fileCheckPB", "*fileSep2", "*helpCB", "*optCcTB", "*optRC",
          "*headForm", "*toText", "*bccAliasPB", "*bodyText", "*bodyStateTF", "*mimePU"},
         {"*fileCancelPB", "*headerText", "*commentForm"}},
        {SendKind::Comment,
         {"*commentForm", "*verValue", "*catRadio", "*sevRadio", "*fileSendPB", "*headForm"},
         {"*fileCancelPB", "*headerText"}},
        {SendKind::PartEdit,
         {"*fileCancelPB", "*fileClosePB", "*headerText", "*bodyText", "*optWrapTB"},
         {"*fileSendPB", "*fileSendKeepPB", "*fileSendClosePB", "*fileCheckPB", "*fileSep2",
          "*helpCB", "*headForm", "*optRC", "*optCcTB", "*commentForm"}},
    };
    for (const CaseC& c : cases) {
        SendWinC* w = NewWindow(c.kind);
        for (const char* name : c.present)
            EXPECT_NE(XtNameToWidget(w->Shell(), name), nullptr) << name << " kind " << int(c.kind);
        for (const char* name : c.absent)
            EXPECT_EQ(XtNameToWidget(w->Shell(), name), nullptr) << name << " kind " << int(c.kind);
    }
}

// ---------------------------------------------------------------- options

TEST_F(SendWinTest, OptionGettersFollowTheSetters)
{
    SendWinC* w = NewWindow();
    for (int code : {0, 1, 2, 1, 0}) {
        w->SetMessageType(code);
        EXPECT_EQ(w->MessageType(), code);
    }
    w->SetMessageType(7);
    EXPECT_EQ(w->MessageType(), 0);
    for (int code : {2, 0, 2}) {
        w->SetTextType(code);
        EXPECT_EQ(w->TextType(), code);
    }
    w->SetTextType(1);
    EXPECT_EQ(w->TextType(), 2);
    XmToggleButtonSetState(w->Private()->optTextRichTB, False, False);
    EXPECT_EQ(w->TextType(), 4);
    for (bool on : {true, false, true}) {
        w->SetWrap(on);
        EXPECT_EQ(w->Wrap(), on);
        EXPECT_EQ(w->BodyText()->priv->resizeWidth, !on);
        w->SetAddSignature(on);
        EXPECT_EQ(w->AddSignature(), on);
        w->SetCheckAddresses(on);
        EXPECT_EQ(w->CheckAddresses(), on);
    }
}

// The body draws in the fixed font exactly while the message would go
// out as plain text.
TEST_F(SendWinTest, FixedFontFollowsTheFourToggles)
{
    SendWinC* w = NewWindow();
    SendWinP& p = *w->Private();
    w->Show();
    struct StepC {
        const char* what;
        std::function<void()> act;
        bool fixed;
    };
    const StepC steps[] = {
        {"MIME, enriched", [&] { w->SetMessageType(1); w->SetTextType(2); }, false},
        {"plain message", [&] { w->SetMessageType(0); }, true},
        {"optMimeTB follows plain", [&] { EXPECT_FALSE(XmToggleButtonGetState(p.optMimeTB)); }, true},
        {"alternative", [&] { w->SetMessageType(2); }, false},
        {"plain text", [&] { w->SetTextType(0); }, true},
        {"enriched again", [&] { w->SetTextType(2); }, false},
        {"settings row MIME off", [&] { XmToggleButtonSetState(p.optMimeTB, False, True); }, true},
        {"settings row MIME on", [&] { XmToggleButtonSetState(p.optMimeTB, True, True); }, false},
    };
    for (const StepC& step : steps) {
        step.act();
        EXPECT_EQ(w->BodyText()->priv->forceFixed, step.fixed) << step.what;
    }
}

}  // namespace
