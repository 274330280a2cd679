// The attachment icons' commands in a real composition window: the pop-up
// entries by kind of part, deleting with and without the question (and a
// question that outlives its icon), a container edited in a child window
// whose save replaces the part file, a second double click raising that
// child, and a retyped container keeping its boundary.
#include <gtest/gtest.h>

#include "tests/support/SendWinFixture.h"

#include "compose/PlaceholderScan.h"
#include "content/MsgPartC.h"
#include "prefs/ConfirmPrefC.h"
#include "tests/support/Screenshot.h"
#include "windows/SendIconC.h"

#include <Xm/MessageB.h>

namespace {

class SendWinIconMenuTest : public SendWinTest {
protected:
    void SetUp() override
    {
        SendWinTest::SetUp();
        w = NewWindow();
        w->Show();
        p = w->Private();
    }
    SendIconC* Add(SendIconC* icon)
    {
        p->AddIcon(icon);
        p->body->priv->AddGraphic(icon);
        return icon;
    }
    // The attachments the text holds, each written as its place-holder.
    int Shown()
    {
        p->graphicPlaceholder = graphicPlaceholderFormat;
        std::string text = Text(p->body.get());
        p->graphicPlaceholder.Clear();
        int n = 0;
        for (size_t at = text.find("GRAPHIC"); at != std::string::npos;
             at = text.find("GRAPHIC", at + 1))
            n++;
        return n;
    }
    std::string Managed()
    {
        std::string shown;
        for (Widget entry : {p->mimePUEditPB, p->mimePUTypeCB, p->mimePUContPB})
            shown += XtIsManaged(entry) ? '1' : '0';
        return shown;
    }

    SendWinC* w = nullptr;
    SendWinP* p = nullptr;
};

TEST_F(SendWinIconMenuTest, PopupEntriesFollowThePart)
{
    std::string gif = Write("dot.gif", "GIF89a");
    SendIconC* image = Add(new SendIconC(w, "image/gif", gif.c_str()));
    SendIconC* digest = Add(new SendIconC(w, "multipart/digest", nullptr));
    SendIconC* message = Add(
        new SendIconC(w, Message("m1", "From: a@example.org\nSubject: Inner\n\nHello\n")));
    //              edit, type, contents
    p->PostIconMenu(image);
    EXPECT_EQ(Managed(), "100");
    p->PostIconMenu(digest);
    EXPECT_EQ(Managed(), "011");
    Settle();
    SaveScreenshot("icon-popup");
    XtUnmanageChild(p->mimePU);
    p->PostIconMenu(message);
    EXPECT_EQ(Managed(), "101");
    XtUnmanageChild(p->mimePU);
}

TEST_F(SendWinIconMenuTest, DeleteAsksWhenTold)
{
    SendIconC* first = Add(new SendIconC(w, "multipart/mixed", nullptr));
    SendIconC* second = Add(new SendIconC(w, "multipart/mixed", nullptr));
    ConfirmPrefs().confirmDeleteGraphic = false;
    p->popupIcon = first;
    p->DoDeleteAttachment();
    EXPECT_EQ(p->deleteWin, nullptr);
    EXPECT_EQ(Shown(), 1) << Text(p->body.get());

    // The question waits; the icon goes in the meantime; OK then does
    // nothing to anything else.
    ConfirmPrefs().confirmDeleteGraphic = true;
    p->popupIcon = second;
    p->DoDeleteAttachment();
    ASSERT_NE(p->deleteWin, nullptr);
    EXPECT_TRUE(XtIsManaged(p->deleteWin));
    p->body->Clear();
    EXPECT_EQ(p->deleteIcon, nullptr);
    SendIconC* third = Add(new SendIconC(w, "multipart/mixed", nullptr));
    p->popupIcon = third;
    XtCallCallbacks(p->deleteWin, XmNokCallback, nullptr);
    EXPECT_EQ(Shown(), 1) << Text(p->body.get());
}

TEST_F(SendWinIconMenuTest, ContainerEditedInAChildWindow)
{
    SendIconC* container = Add(new SendIconC(w, "multipart/mixed", nullptr));
    SendWinP::IconDoubleClickCB(container, p);
    ASSERT_EQ(p->children.size(), 1u);
    SendWinC* child = p->children[0];
    EXPECT_TRUE(child->IsShown());
    EXPECT_EQ(child->Private()->editedIcon, container);
    child->Private()->body->SetString("inside the container\n");
    Settle();
    SaveScreenshot("container-child");

    // A second double click raises the same child.
    SendWinP::IconDoubleClickCB(container, p);
    EXPECT_EQ(p->children.size(), 1u);

    std::string before = container->Part()->messageFile.data;
    ASSERT_TRUE(child->Close(true));
    EXPECT_FALSE(child->IsShown());
    std::string after = container->Part()->messageFile.data;
    EXPECT_NE(after, before);
    EXPECT_NE(ReadAll(after).find("inside the container"), std::string::npos) << ReadAll(after);
}

TEST_F(SendWinIconMenuTest, RetypedContainerKeepsItsBoundary)
{
    SendIconC* container = Add(new SendIconC(w, "multipart/mixed", nullptr));
    const CharSpanC* boundary = container->Part()->ParamValue("boundary");
    ASSERT_NE(boundary, nullptr);
    std::string kept(boundary->data, boundary->length);
    p->popupIcon = container;
    p->DoSetMultipartType("multipart/digest");
    EXPECT_EQ(container->Part()->typeText.data, std::string("multipart/digest"));
    std::string file = ReadAll(container->Part()->messageFile.data);
    EXPECT_NE(file.find("Content-Type: multipart/digest; boundary="), std::string::npos) << file;
    EXPECT_NE(file.find(kept), std::string::npos) << file;
    EXPECT_EQ(file.find("multipart/mixed"), std::string::npos) << file;
}

}  // namespace
