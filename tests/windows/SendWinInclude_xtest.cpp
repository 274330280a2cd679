// The include commands in a real composition window: each empty
// container, plain and enriched signatures, files described in the
// description dialog (as icon, as text, as Base64 text), an icon deleted
// while the dialog describes it, and messages of the current folder.
#include <gtest/gtest.h>

// Before X's headers, whose None would stand for the message layer's.
#include "mailstore/UnixFolderC.h"

#include "tests/support/SendWinFixture.h"

#include "content/MsgPartC.h"
#include "prefs/SigPrefC.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/Screenshot.h"
#include "windows/ReadHostC.h"
#include "windows/IncludeWinC.h"
#include "windows/SendIconC.h"

#include <Xm/MessageB.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

namespace {

class SendWinIncludeTest : public SendWinTest {
protected:
    void SetUp() override
    {
        SendWinTest::SetUp();
        w = NewWindow();
        w->Show();
        p = w->Private();
        p->body->Clear();
    }
    // An entry of the pulldown of the File menu's cascade.
    void Activate(Widget cascade, const char* entry)
    {
        Widget pulldown = nullptr;
        XtVaGetValues(cascade, XmNsubMenuId, &pulldown, nullptr);
        Widget button = XtNameToWidget(pulldown, entry);
        ASSERT_NE(button, nullptr) << entry;
        XtCallCallbacks(button, XmNactivateCallback, nullptr);
    }
    void Activate(const char* entry) { Activate(p->fileAddCB, entry); }
    void Signature(const char* entry)
    {
        Widget pulldown = nullptr;
        XtVaGetValues(p->fileIncCB, XmNsubMenuId, &pulldown, nullptr);
        Activate(XtNameToWidget(pulldown, "fileIncSigCB"), entry);
    }
    std::vector<std::string> IconTypes()
    {
        std::vector<std::string> types;
        RichGraphicListC& graphics = p->body->Graphics();
        for (unsigned i = 0; i < graphics.Size(); i++)
            if (auto* icon = dynamic_cast<SendIconC*>(graphics[i]))
                types.push_back(icon->Part()->typeText.data);
        return types;
    }
    // The chooser's answer, then the dialog's OK with the given choices.
    void Describe(const std::string& file, std::initializer_list<const char*> toggles)
    {
        StringListC names;
        names.Append(StringC(file.c_str()));
        SendWinP::IncludeFileOk(&names, p);
        ASSERT_TRUE(p->fileDataWin->IsShown());
        for (const char* toggle : toggles)
            XmToggleButtonSetState(XtNameToWidget(p->fileDataWin->Shell(), toggle), True, True);
        XtCallCallbacks(XtNameToWidget(p->fileDataWin->Shell(), "*okPB"), XmNactivateCallback,
                        nullptr);
        EXPECT_FALSE(p->fileDataWin->IsShown());
    }
    std::string Body() { return Text(p->body.get()); }

    SendWinC* w = nullptr;
    SendWinP* p = nullptr;
};

TEST_F(SendWinIncludeTest, ContainersAndSignatures)
{
    for (const char* entry : {"fileAddMixPB", "fileAddDigPB", "fileAddAltPB", "fileAddParPB"})
        Activate(entry);
    EXPECT_EQ(IconTypes(),
              (std::vector<std::string>{"multipart/mixed", "multipart/digest",
                                        "multipart/alternative", "multipart/parallel"}));
    p->body->Clear();
    SigPrefs().SetSignatureFile(Write("sig", "-- \nAnn <ann@example.org>\n").c_str());
    SigPrefs().SetEnrichedSignatureFile(Write("esig", "<bold>Ann</bold>\n").c_str());
    Signature("fileIncExtPSigPB");
    Signature("fileIncExtESigPB");
    std::string enriched = Text(p->body.get(), RichForm::Enriched);
    EXPECT_NE(enriched.find("Ann <<ann@example.org>"), std::string::npos) << enriched;
    EXPECT_NE(enriched.find("<Bold>Ann</Bold>"), std::string::npos) << enriched;
}

TEST_F(SendWinIncludeTest, DescribedFilesGoInAsIconsOrText)
{
    std::string bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,", 19);
    Describe(Write("dot.gif", bytes), {});
    EXPECT_EQ(IconTypes(), std::vector<std::string>{"image/gif"});

    p->body->Clear();
    Describe(Write("notes.txt", "a <literal> note\n"), {"*includeAsTextTB"});
    EXPECT_EQ(Body(), "a <literal> note\n");

    p->body->Clear();
    std::string binary = Write("blob.gif", bytes);
    Describe(binary, {"*includeAsTextTB", "*encode64TB"});
    std::string expected = CommandOutput("base64 -w 76 " + binary);
    EXPECT_EQ(Body(), expected);
    EXPECT_TRUE(IconTypes().empty());
}

// The default edit frame, the project's own bitmap, stands still beside
// the icon while its description is edited, and goes with the dialog.
TEST_F(SendWinIncludeTest, DescribedIconShowsTheEditFrame)
{
    Activate("fileAddMixPB");
    auto* icon = dynamic_cast<SendIconC*>(p->body->Graphics()[0]);
    ASSERT_NE(icon, nullptr);
    p->popupIcon = icon;
    p->EditAttachment();
    ASSERT_NE(icon->CurrentFrame(), nullptr);
    EXPECT_NE(icon->CurrentFrame()->Reg(), 0u) << "edit-0.xbm not found";
    EXPECT_FALSE(icon->IsAnimating());
    EXPECT_TRUE(icon->IsSelected());
    Settle();
    SaveScreenshot("edit-frame-still");
    XtCallCallbacks(XtNameToWidget(p->fileDataWin->Shell(), "*cancelPB"), XmNactivateCallback,
                    nullptr);
    EXPECT_EQ(icon->CurrentFrame(), nullptr);
    EXPECT_FALSE(icon->IsSelected());
}

// The dialog outlives the icon it describes: OK and Cancel leave it be.
TEST_F(SendWinIncludeTest, DeletedDescribedIconIsLeftAlone)
{
    Activate("fileAddMixPB");
    auto* icon = dynamic_cast<SendIconC*>(p->body->Graphics()[0]);
    ASSERT_NE(icon, nullptr);
    IncludeWinC* dialog = p->DescriptionDialog();
    p->editingIcon = true;
    p->describedIcon = icon;
    dialog->Edit(icon);
    p->body->Clear();
    EXPECT_EQ(p->describedIcon, nullptr);
    std::string file = Write("x.txt", "x\n");
    XmTextFieldSetString(XtNameToWidget(dialog->Shell(), "*nameTF"),
                         const_cast<char*>(file.c_str()));
    XtCallCallbacks(XtNameToWidget(dialog->Shell(), "*okPB"), XmNactivateCallback, nullptr);
    dialog->Hide();
    EXPECT_TRUE(IconTypes().empty());
}

}  // namespace

namespace {

// Text files as text or as text/plain icons; an unreadable one is named
// and the others still go in.
TEST_F(SendWinIncludeTest, TextFilesAsTextOrIcons)
{
    Widget pulldown = nullptr;
    XtVaGetValues(p->fileIncCB, XmNsubMenuId, &pulldown, nullptr);
    XtCallCallbacks(XtNameToWidget(pulldown, "fileIncTextPB"), XmNactivateCallback, nullptr);
    ASSERT_NE(p->includeTextWin, nullptr);
    StringListC names;
    names.Append(StringC(Path("missing").c_str()));
    names.Append(StringC(Write("a.txt", "a <plain> line\n").c_str()));
    SendWinP::IncludeTextOk(&names, p);
    EXPECT_EQ(Body(), "a <plain> line\n");
    EXPECT_EQ(ResourceText(vekApp->messageDialog, XmNmessageString),
              "Could not read file: \"" + Path("missing") + "\".\nNo such file or directory");

    p->body->Clear();
    XmToggleButtonSetState(p->incTextAsIconTB, True, True);
    StringListC one;
    one.Append(StringC(Path("a.txt").c_str()));
    SendWinP::IncludeTextOk(&one, p);
    EXPECT_EQ(IconTypes(), std::vector<std::string>{"text/plain"});
}

}  // namespace

namespace {

// The main window's current folder, as the running program would give it.
class FolderHostC : public ReadHostC {
public:
    FolderC* CurrentFolder() override { return folder; }
    FolderC* folder = nullptr;
};

// Messages named by number: a missing number is reported with the whole
// text and keeps the prompt up, the others still go in, as icons or as
// their body text.
TEST_F(SendWinIncludeTest, MessagesByNumber)
{
    Write("box", "From a@example.org Mon Jan  1 00:00:00 2024\nSubject: first\n\nold <text>\n\n"
                 "From a@example.org Mon Jan  1 00:00:01 2024\nSubject: second\n\nother\n\n");
    UnixFolderC folder(Path("box").c_str(), false);
    folder.Scan();
    ASSERT_EQ(folder.MsgCount(), 2u);
    FolderHostC host;
    host.folder = &folder;
    ReadHostC* previous = SetReadHost(&host);

    Widget pulldown = nullptr;
    XtVaGetValues(p->fileIncCB, XmNsubMenuId, &pulldown, nullptr);
    XtCallCallbacks(XtNameToWidget(pulldown, "fileIncMsgPB"), XmNactivateCallback, nullptr);
    ASSERT_NE(p->includeMsgWin, nullptr);
    EXPECT_TRUE(XmToggleButtonGetState(p->incMsgAsIconTB));
    Widget field = XmSelectionBoxGetChild(p->includeMsgWin, XmDIALOG_TEXT);
    auto ok = [this] { XtCallCallbacks(p->includeMsgWin, XmNokCallback, nullptr); };
    ok();
    EXPECT_EQ(ResourceText(vekApp->messageDialog, XmNmessageString),
              "Please enter a message number.");
    EXPECT_TRUE(XtIsManaged(p->includeMsgWin));

    XmTextFieldSetString(field, const_cast<char*>("1 99"));
    Settle();
    SaveScreenshot("includeMsgWin");
    ok();
    EXPECT_EQ(IconTypes(), std::vector<std::string>{"message/rfc822"});
    EXPECT_EQ(ResourceText(vekApp->messageDialog, XmNmessageString),
              "Message \"1 99\" does not exist in the current folder.");
    EXPECT_TRUE(XtIsManaged(p->includeMsgWin));

    p->body->Clear();
    XmToggleButtonSetState(p->incMsgAsTextTB, True, True);
    XmTextFieldSetString(field, const_cast<char*>("1,2"));
    ok();
    EXPECT_EQ(Body(), "old <text>\nother\n");
    EXPECT_TRUE(IconTypes().empty());
    EXPECT_FALSE(XtIsManaged(p->includeMsgWin));
    SetReadHost(previous);
}

}  // namespace
