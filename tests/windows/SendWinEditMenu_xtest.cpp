// The Edit menu on a real composition body: styles and formats reach the
// enriched text, steps below nothing change nothing, Undelete brings a
// deletion back once, and a body that cannot be edited keeps its text.
#include <gtest/gtest.h>

#include "tests/support/SendWinFixture.h"

#include <Xm/RowColumn.h>

namespace {

class SendWinEditMenuTest : public SendWinTest {
protected:
    void SetUp() override
    {
        SendWinTest::SetUp();
        w = NewWindow();
        w->Show();
        p = w->Private();
        p->body->SetString("Some words\n");
        Settle();
    }
    void Activate(const char* name)
    {
        Widget entry = XtNameToWidget(p->editPD, name);
        ASSERT_NE(entry, nullptr) << name;
        XtCallCallbacks(entry, XmNactivateCallback, nullptr);
    }
    std::string Enriched() { return Text(p->body.get(), RichForm::Enriched); }
    void SelectAll()
    {
        p->body->SetSelection(TextPosC(p->body->priv->firstLine, 0, 0),
                              TextPosC(p->body->priv->firstLine, 0, 10));
    }

    SendWinC* w = nullptr;
    SendWinP* p = nullptr;
};

TEST_F(SendWinEditMenuTest, StylesFormatsAndSteps)
{
    std::string plain = Enriched();
    for (const char* name : {"editExcerptLessPB", "editLeftMarginOutPB", "editRightMarginOutPB"})
        Activate(name);
    EXPECT_EQ(Enriched(), plain);

    SelectAll();
    Activate("editBoldPB");
    EXPECT_NE(Enriched().find("<Bold>Some words</Bold>"), std::string::npos) << Enriched();
    Activate("editCenterPB");
    EXPECT_NE(Enriched().find("<Center>"), std::string::npos) << Enriched();

    Widget colors = nullptr;
    XtVaGetValues(XtNameToWidget(p->editPD, "editColorCB"), XmNsubMenuId, &colors, nullptr);
    SelectAll();
    XtCallCallbacks(XtNameToWidget(colors, "colorRedPB"), XmNactivateCallback, nullptr);
    // Named when the host has a colour database, else in the "#" form.
    EXPECT_TRUE(Enriched().find("<X-Color><Param>red</Param>") != std::string::npos ||
                Enriched().find("<X-Color><Param>#ffff00000000</Param>") != std::string::npos)
        << Enriched();

    p->body->SetEditable(false);
    std::string before = Enriched();
    Activate("editItalicPB");
    EXPECT_EQ(Enriched(), before);
}

TEST_F(SendWinEditMenuTest, UndeleteOnce)
{
    SelectAll();
    p->body->DeleteSelection();
    Settle();
    EXPECT_EQ(Text(p->body.get()).find("Some words"), std::string::npos);
    ASSERT_TRUE(XtIsSensitive(p->editUndeletePB));
    Activate("editUndeletePB");
    EXPECT_NE(Text(p->body.get()).find("Some words"), std::string::npos);
    EXPECT_FALSE(XtIsSensitive(p->editUndeletePB));
}

}  // namespace
