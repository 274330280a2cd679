// The attachment icons' commands in a real composition window: the pop-up
// entries by kind of part, deleting with and without the question (and a
// question that outlives its icon), a container edited in a child window
// whose save replaces the part file, a second double click raising that
// child, a retyped container keeping its boundary, the edit frames of an
// icon being edited, and a child's options being its parent's.
#include <gtest/gtest.h>

#include "tests/support/SendWinFixture.h"

#include "compose/PlaceholderScan.h"
#include "content/MsgPartC.h"
#include "prefs/ConfirmPrefC.h"
#include "tests/support/Screenshot.h"
#include "windows/IncludeWinC.h"
#include "windows/SendIconC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <unistd.h>

namespace {

class SendWinIconMenuTest : public SendWinTest {
protected:
    void SetUp() override
    {
        SendWinTest::SetUp();
        NameThreeEditFrames();
        w = NewWindow();
        w->Show();
        p = w->Private();
    }
    // Three edit frames of the test's own, named before the program loads
    // them (once, for the first icon edited).
    void NameThreeEditFrames()
    {
        ClaimFirstUse(dir);
        std::string names;
        for (int i = 0; i < 3; i++) {
            std::string bits = "#define f_width 8\n#define f_height 8\n"
                               "static unsigned char f_bits[] = {\n";
            for (int row = 0; row < 8; row++) {
                char byte[8];
                snprintf(byte, sizeof byte, "0x%02x", 1 << ((row + i) % 8));
                bits += byte + std::string(row < 7 ? ", " : "};\n");
            }
            names += " " + Write("frame" + std::to_string(i) + ".xbm", bits);
        }
        XrmDatabase db = XrmGetDatabase(vekApp->display);
        XrmPutLineResource(&db, ("*sendWin.editPixmaps:" + names).c_str());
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

    // Edit describes the part; it never starts the external editor.
    p->PostIconMenu(image);
    XtUnmanageChild(p->mimePU);
    XtCallCallbacks(p->mimePUEditPB, XmNactivateCallback, nullptr);
    ASSERT_NE(p->fileDataWin, nullptr);
    EXPECT_TRUE(p->fileDataWin->IsShown());
    EXPECT_EQ(p->editPid, 0);
    p->fileDataWin->Hide();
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

namespace {

// Runs the event loop, timers included, until done() holds or 30 s (a
// ceiling against a hang) pass.
bool RunUntil(const std::function<bool()>& done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end) {
        if (XtAppPending(vekApp->context))
            XtAppProcessEvent(vekApp->context, XtIMAll);
        else
            usleep(5000);
    }
    return done();
}

// An icon being edited steps through the three frames on the shared timer
// and stops when the edit ends: the description dialog hidden, or the
// part-edit window closed.
TEST_F(SendWinIconMenuTest, EditedIconCyclesThroughTheFrames)
{
    std::string gif = Write("dot.gif", "GIF89a");
    SendIconC* image = Add(new SendIconC(w, "image/gif", gif.c_str()));
    SendIconC* container = Add(new SendIconC(w, "multipart/mixed", nullptr));
    struct CaseC {
        SendIconC* icon;
        std::function<void()> endEdit;
    } cases[] = {{image, [this] { p->fileDataWin->Hide(); }},
                 {container, [this] { p->children[0]->Close(false); }}};
    for (CaseC& c : cases) {
        SendWinP::IconDoubleClickCB(c.icon, p);
        EXPECT_TRUE(c.icon->IsAnimating());
        std::set<const PixmapC*> seen;
        EXPECT_TRUE(RunUntil([&] {
            seen.insert(c.icon->CurrentFrame());
            return seen.size() == 3;
        })) << seen.size();
        for (const PixmapC* frame : seen)
            EXPECT_NE(frame->Reg(), 0u);
        if (c.icon == image) {
            Settle();
            SaveScreenshot("edit-frame");
        }
        c.endEdit();
        EXPECT_FALSE(c.icon->IsAnimating());
        EXPECT_EQ(c.icon->CurrentFrame(), nullptr);
        EXPECT_EQ(MimeIconC::AnimatingCount(), 0);
    }
}

// A part-edit window's options are its parent's toggles, either way round.
TEST_F(SendWinIconMenuTest, ChildWindowHasTheParentsOptions)
{
    SendIconC* container = Add(new SendIconC(w, "multipart/mixed", nullptr));
    SendWinP::IconDoubleClickCB(container, p);
    ASSERT_EQ(p->children.size(), 1u);
    SendWinC* child = p->children[0];
    struct {
        SendWinC* setter;
        int messageType, textType;
        bool signature, check;
    } cases[] = {{w, 0, 0, true, false}, {w, 2, 2, false, true}, {child, 1, 0, true, true}};
    for (auto& c : cases) {
        XmToggleButtonSetState(p->optMimeTB, c.messageType != 0, True);
        c.setter->SetMessageType(c.messageType);
        c.setter->SetTextType(c.textType);
        c.setter->SetAddSignature(c.signature);
        c.setter->SetCheckAddresses(c.check);
        for (SendWinC* reader : {w, child}) {
            EXPECT_EQ(reader->MessageType(), c.messageType);
            EXPECT_EQ(reader->TextType(), c.textType);
            EXPECT_EQ(reader->AddSignature(), c.signature);
            EXPECT_EQ(reader->CheckAddresses(), c.check);
        }
    }
    Settle();
    SaveScreenshot("child-window");
}

}  // namespace
