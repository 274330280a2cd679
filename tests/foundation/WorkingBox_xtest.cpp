// The working dialog: the animation's cycle, the interrupt check with a
// real Cancel press, presses that arrive outside a check, and key presses
// when "allowKeyPress" is False.
#include "tests/support/DialogTestApp.h"

#include "shell/WorkingBoxC.h"

#include <Xm/MessageB.h>

static Widget CancelButton(WorkingBoxC* box)
{
    return XmMessageBoxGetChild(box->Dialog(), XmDIALOG_CANCEL_BUTTON);
}

TEST(WorkingBox, AnimationCyclesAndHiddenBoxDrawsNothing)
{
    StartApp();
    // The working box is made once per application, at its first use.
    ClaimFirstUse();
    WorkingBoxC* box = vekApp->WorkingBox();
    EXPECT_EQ(vekApp->WorkingBox(), box);
    EXPECT_STREQ(XtName(box->Dialog()), "workingDialog");
    EXPECT_FALSE(box->CheckForInterrupt());
    EXPECT_EQ(box->Frame(), 0);

    box->Show();
    EXPECT_TRUE(XtIsManaged(box->Dialog()));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box->Dialog(), XmDIALOG_OK_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(box->Dialog(), XmDIALOG_HELP_BUTTON)));
    for (int i = 0; i < WorkingBoxC::frameCount; i++)
        EXPECT_FALSE(box->CheckForInterrupt());
    EXPECT_EQ(box->Frame(), 0);
    box->CheckForInterrupt();
    EXPECT_EQ(box->Frame(), 1);

    box->Hide();
    EXPECT_FALSE(box->CheckForInterrupt());
    EXPECT_EQ(box->Frame(), 1);

    box->SetValue(140);
    int value = -1;
    XtVaGetValues(box->Scale(), XmNvalue, &value, nullptr);
    EXPECT_EQ(value, 100);
}

TEST(WorkingBox, CancelPressIsReportedOnceWheneverItArrives)
{
    StartApp();
    WorkingBoxC* box = vekApp->WorkingBox();
    box->Show();

    // Between two checks.
    EXPECT_FALSE(box->CheckForInterrupt());
    Click(CancelButton(box));
    EXPECT_TRUE(box->CheckForInterrupt());
    EXPECT_FALSE(XtIsManaged(box->Dialog()));
    EXPECT_FALSE(box->CheckForInterrupt());

    // While a message is being shown: the press closes the box, and the
    // next check still reports it.
    box->Show();
    Click(CancelButton(box));
    box->Message("Sending message...");
    EXPECT_EQ(ResourceText(box->Dialog(), XmNmessageString), "Sending message...");
    EXPECT_FALSE(XtIsManaged(box->Dialog()));
    EXPECT_TRUE(box->CheckForInterrupt());
    EXPECT_FALSE(box->CheckForInterrupt());

    // A new operation forgets an old press.
    Click(CancelButton(box));
    box->Show();
    Click(CancelButton(box));
    Settle();
    box->Show();
    EXPECT_FALSE(box->CheckForInterrupt());
}

TEST(WorkingBox, KeyActivationWithoutAllowKeyPressClosesWithoutInterrupt)
{
    StartApp({}, {"*allowKeyPress: False"});
    WorkingBoxC* box = vekApp->WorkingBox();
    box->Show();
    XKeyEvent key = {};
    key.type = KeyPress;
    key.display = vekApp->display;
    key.window = XtWindow(box->Dialog());
    XmAnyCallbackStruct fromKey = {XmCR_CANCEL, reinterpret_cast<XEvent*>(&key)};
    XtCallCallbacks(box->Dialog(), XmNcancelCallback, &fromKey);
    XtUnmanageChild(box->Dialog());  // what the box's own autoUnmanage does on a press
    EXPECT_FALSE(box->CheckForInterrupt());

    box->Show();
    Click(CancelButton(box));
    EXPECT_TRUE(box->CheckForInterrupt());
}
