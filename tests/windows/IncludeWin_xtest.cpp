// The attachment description dialog on a real display: the rows each
// include choice and type shows, the choices a guessed type brings and a
// second file of the same type keeps, OK's refusals with their texts, and
// an attachment edited from a received part whose "name" parameter points
// at a file of the user's.
#include <gtest/gtest.h>

#include "tests/support/SendWinFixture.h"

#include "content/MsgPartC.h"
#include "tests/support/Screenshot.h"
#include "windows/IncludeWinC.h"
#include "windows/SendIconC.h"

#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

namespace {

const char gifBytes[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,"
                        "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;";

class IncludeWinTest : public SendWinTest {
protected:
    void SetUp() override
    {
        SendWinTest::SetUp();
        w = NewWindow();
        w->Show();
        dialog = std::make_unique<IncludeWinC>(w->Shell());
        AddCallback(dialog->OkCallbacks(), Accepted, this);
    }
    void TearDown() override
    {
        dialog.reset();
        SendWinTest::TearDown();
    }
    static void Accepted(void*, void* self)
    {
        auto* test = static_cast<IncludeWinTest*>(self);
        test->accepted.push_back(test->dialog->Values());
    }
    Widget W(const char* name) { return XtNameToWidget(dialog->Shell(), name); }
    bool On(const char* name) { return XmToggleButtonGetState(W(name)); }
    void Choose(const char* name) { XmToggleButtonSetState(W(name), True, True); }
    void Ok()
    {
        XtCallCallbacks(W("*okPB"), XmNactivateCallback, nullptr);
        Settle();
    }
    std::string Shown() { return ResourceText(vekApp->messageDialog, XmNmessageString); }
    std::string Field(const char* name)
    {
        char* text = XmTextFieldGetString(W(name));
        std::string value(text);
        XtFree(text);
        return value;
    }
    // Which of the fifteen parameter rows show, as a string of 0 and 1.
    std::string Rows()
    {
        if (!XtIsManaged(W("*paramRC")))
            return "hidden";
        std::string shown;
        for (const char* field :
             {"*charForm", "*outNameTF", "*octTypeTF", "*octPadTF", "*otherText", "*hostTF",
              "*dirTF", "*ftpModeFrame", "*tftpModeFrame", "*serverTF", "*subjectTF", "*bodyText",
              "*expTF", "*sizeTF", "*permFrame"})
            shown += XtIsManaged(W(field)) ? '1' : '0';
        return shown;
    }
    StringListC Files(std::initializer_list<std::string> names)
    {
        StringListC list;
        for (const std::string& name : names)
            list.Append(StringC(name.c_str()));
        return list;
    }

    SendWinC* w = nullptr;
    std::unique_ptr<IncludeWinC> dialog;
    std::vector<PartDescriptionC> accepted;
};

TEST_F(IncludeWinTest, RowsFollowTheChoices)
{
    std::string gif = Write("dot.gif", std::string(gifBytes, sizeof gifBytes - 1));
    dialog->ShowFiles(Files({gif}));
    Settle();
    EXPECT_EQ(dialog->Type().data, std::string("image/gif"));
    EXPECT_TRUE(On("*includeAsFileTB"));
    EXPECT_TRUE(On("*encode64TB"));
    EXPECT_FALSE(XtIsManaged(W("*skipPB")));
    EXPECT_EQ(Field("*outNameTF"), "dot.gif");
    //               charset, name, oct type/pad, other, host, dir, ftp, tftp,
    //               server, subject, body, exp, size, perm
    EXPECT_EQ(Rows(), "010010000000111");
    SaveScreenshot("fileDataWin");

    Choose("*attachAnonTB");
    EXPECT_EQ(Rows(), "010011110000111");
    EXPECT_TRUE(On("*preEncodeTB"));
    EXPECT_TRUE(On("*encodeNoneTB"));
    EXPECT_TRUE(On("*ftpModeImageTB"));
    Choose("*attachTftpTB");
    EXPECT_EQ(Rows(), "010011101000111");
    Choose("*attachMailTB");
    EXPECT_EQ(Rows(), "010010000111111");
    Choose("*includeAsFileTB");
    EXPECT_FALSE(On("*preEncodeTB"));
    EXPECT_TRUE(On("*encodeNoneTB"));

    std::string text = Write("notes.txt", "plain words\n");
    dialog->ShowFiles(Files({text}));
    EXPECT_TRUE(On("*includeAsTextTB"));
    EXPECT_EQ(Rows(), "hidden");
    Choose("*includeAsFileTB");
    EXPECT_EQ(Rows()[0], '1');
}

// A text file switched from the body to an attachment brings the
// parameter rows back into view: the pane is mapped, holds every row it
// shows, and lies inside the dialog.
TEST_F(IncludeWinTest, ParameterRowsComeBackWhenTextBecomesAnAttachment)
{
    dialog->ShowFiles(Files({Write("notes.txt", "plain words\n")}));
    Settle();
    ASSERT_EQ(Rows(), "hidden");
    Choose("*includeAsFileTB");
    Settle();
    EXPECT_EQ(Rows(), "110010000000111");
    Widget pane = W("*paramRC");
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(XtDisplay(pane), XtWindow(pane), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    auto bottom = [](Widget w, Widget in) {
        Position x = 0, y = 0, inX = 0, inY = 0;
        XtTranslateCoords(w, 0, 0, &x, &y);
        XtTranslateCoords(in, 0, 0, &inX, &inY);
        Dimension height = 0;
        XtVaGetValues(w, XmNheight, &height, nullptr);
        return y - inY + static_cast<int>(height);
    };
    Dimension paneHeight = 0, shellHeight = 0;
    XtVaGetValues(pane, XmNheight, &paneHeight, nullptr);
    XtVaGetValues(dialog->Shell(), XmNheight, &shellHeight, nullptr);
    for (const char* row : {"*charForm", "*outNameTF", "*otherText", "*expTF", "*sizeTF",
                            "*permFrame"})
        EXPECT_LE(bottom(W(row), pane), paneHeight) << row;
    EXPECT_LE(bottom(pane, dialog->Shell()), shellHeight);
    SaveScreenshot("fileDataWin-text-to-attachment");
}

// A taller dialog keeps the file rows and the two choice panes at their
// height; the parameter rows take the room once their rows have changed.
TEST_F(IncludeWinTest, TallerDialogGrowsOnlyTheParameterRows)
{
    std::string gif = Write("dot.gif", std::string(gifBytes, sizeof gifBytes - 1));
    dialog->ShowFiles(Files({gif}));
    Settle();
    Choose("*attachAnonTB");
    Settle();
    auto height = [this](const char* name) {
        Dimension h = 0;
        XtVaGetValues(W(name), XmNheight, &h, nullptr);
        return static_cast<int>(h);
    };
    const char* const panes[] = {"*fileRC", "*includeForm", "*encodeForm", "*paramRC"};
    std::vector<int> before;
    for (const char* pane : panes)
        before.push_back(height(pane));
    Dimension shell = 0;
    XtVaGetValues(dialog->Shell(), XmNheight, &shell, nullptr);
    XtVaSetValues(dialog->Shell(), XmNheight, shell + 200, nullptr);
    Settle();
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(height(panes[i]), before[i]) << panes[i];
    EXPECT_GE(height("*paramRC"), before[3] + 150);
    SaveScreenshot("fileDataWin-taller");
}

// Each refusal names its fault and leaves the dialog on the same file.
TEST_F(IncludeWinTest, OkRefusesWhatCannotBeSent)
{
    std::string eight = Write("latin.txt", "caf\xe9\n");
    dialog->ShowFiles(Files({eight}));
    struct CaseC {
        const char* include;
        std::string name;
        const char* message;
    } cases[] = {
        {"*includeAsFileTB", "", "Please enter a file name."},
        {"*includeAsFileTB", Path("missing"), "The specified file does not exist."},
        {"*includeAsTextTB", eight, "This file contains 8-bit data.\nPlease select an encoding."},
        {"*attachAnonTB", eight, "Please enter a host name or address."},
        {"*attachMailTB", eight, "Please enter an address for the mail server."},
    };
    for (const CaseC& c : cases) {
        Choose(c.include);
        Choose("*encodeNoneTB");
        XmTextFieldSetString(W("*nameTF"), const_cast<char*>(c.name.c_str()));
        Ok();
        EXPECT_EQ(Shown(), c.message);
        EXPECT_TRUE(accepted.empty());
        EXPECT_TRUE(dialog->IsShown());
    }
    Choose("*includeAsTextTB");
    Choose("*encode8bitTB");
    Ok();
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].encoding, ENC_8BIT);
    EXPECT_FALSE(dialog->IsShown());
}

// A text file of 8-bit bytes comes with an encoding that carries them,
// the one the composition's body takes, so OK accepts it as it stands; the
// next text file keeps that choice.
TEST_F(IncludeWinTest, AnEightBitFileComesWithAnEncodingThatCarriesIt)
{
    std::string eight = Write("utf8.txt", "Gr\u00fc\u00dfe\n");
    std::string plain = Write("plain.txt", "plain words\n");
    dialog->ShowFiles(Files({eight, plain}));
    Settle();
    EXPECT_TRUE(On("*includeAsTextTB"));
    EXPECT_TRUE(On("*encodeQpTB"));
    SaveScreenshot("fileDataWin-8bit");
    Ok();
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].encoding, ENC_QUOTED_PRINTABLE);
    EXPECT_EQ(Field("*nameTF"), plain);
    EXPECT_TRUE(On("*encodeQpTB"));
}

// A second file of the type just described keeps what the user chose.
TEST_F(IncludeWinTest, SecondFileOfTheSameTypeKeepsTheChoices)
{
    std::string bytes(gifBytes, sizeof gifBytes - 1);
    dialog->ShowFiles(Files({Write("a.gif", bytes), Path("."), Write("b.gif", bytes)}));
    EXPECT_TRUE(XtIsManaged(W("*skipPB")));
    Choose("*encodeQpTB");
    XmTextFieldSetString(W("*descTF"), const_cast<char*>("first"));
    Ok();
    EXPECT_EQ(Shown(), Path(".") + " is a directory");
    EXPECT_EQ(Field("*nameTF"), Path("b.gif"));
    EXPECT_TRUE(On("*encodeQpTB"));
    EXPECT_EQ(Field("*descTF"), "");
    Ok();
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(accepted[0].description.data, std::string("first"));
    EXPECT_EQ(accepted[1].encoding, ENC_QUOTED_PRINTABLE);
    EXPECT_EQ(accepted[1].fileName.data, Path("b.gif"));
}

// A received part's "name" parameter never becomes the file to attach.
TEST_F(IncludeWinTest, EditedPartNamesNoFileOfItsOwn)
{
    FileMsgC* message = Message("m1",
                                "From: a@example.org\n"
                                "MIME-Version: 1.0\n"
                                "Content-Type: text/plain; name=\"/etc/passwd\"; format=flowed\n"
                                "Content-Transfer-Encoding: base64\n"
                                "\n"
                                "aGVsbG8K\n");
    SendIconC icon(w, message->Body());
    ASSERT_NE(icon.Part(), nullptr);
    dialog->Edit(&icon);
    EXPECT_NE(Field("*nameTF"), "/etc/passwd");
    EXPECT_EQ(dialog->Type().data, std::string("text/plain"));
    EXPECT_TRUE(On("*encode64TB"));
    char* other = XmTextGetString(W("*otherText"));
    EXPECT_EQ(std::string(other), "format=flowed");
    XtFree(other);
    XmTextFieldSetString(W("*nameTF"), const_cast<char*>(""));
    Ok();
    EXPECT_EQ(Shown(), "Please enter a file name.");
    EXPECT_TRUE(accepted.empty());
}

}  // namespace
