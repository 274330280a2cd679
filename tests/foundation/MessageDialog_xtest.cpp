// The message dialog: each type's title, symbol and text; a real OK press;
// nested messages; reports of the headless layers; the question loop.
#include "tests/support/DialogTestApp.h"

#include "shell/MessageDialogC.h"
#include "foundation/MessageReporterC.h"
#include "shell/ModalQuery.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>

#include <functional>

// The four titles differ so that a mixed-up type shows. XmDIALOG_MESSAGE has none of its own and
// shares messagePopupTitle with XmDIALOG_INFORMATION.
static const std::vector<std::string> titles = {
    "Quorvel*errorPopupTitle: Trouble", "Quorvel*warningPopupTitle: Careful",
    "Quorvel*questionPopupTitle: Asking", "Quorvel*messagePopupTitle: Notice"};

// The dialogs a responder saw, in order, with what they showed.
struct Seen {
    Widget dialog;
    std::string text;
    std::string title;
    unsigned char type;
    Pixmap symbol;
};

// Filled by Record and read by the tests and their responders; it outlives a single test, so SetUp
// empties it.
static std::vector<Seen> seen;
// What the current test does while a dialog waits. When empty, Record answers QUERY_OK at once.
static std::function<int(Widget)> respond;

// Called while a dialog waits for its answer. It copies what the dialog shows, because the same
// widget is filled anew for later messages. A result of QUERY_WAITING leaves the wait running
// until a real event ends it.
static int Record(Widget dialog, void*)
{
    Seen s{dialog, ResourceText(dialog, XmNmessageString), ResourceText(dialog, XmNdialogTitle), 0,
           0};
    // XtVaGetValues stores through these addresses in the resource's own size, so the fields need
    // exactly the resource types, such as unsigned char for XmNdialogType.
    XtVaGetValues(dialog, XmNdialogType, &s.type, XmNsymbolPixmap, &s.symbol, nullptr);
    // Stored before respond runs, since respond may pop up another message and come back here;
    // seen.size() then tells the first message from the second.
    seen.push_back(s);
    return respond ? respond(dialog) : QUERY_OK;
}

class MessageDialog : public testing::Test {
protected:
    void SetUp() override
    {
        StartApp({}, titles);
        seen.clear();
        respond = nullptr;
        SetQueryResponder(Record, nullptr);
    }
    void TearDown() override { SetQueryResponder(nullptr, nullptr); }
};

TEST_F(MessageDialog, EachTypeShowsItsTitleSymbolAndText)
{
    Pixmap pixmaps[4];
    // Nothing is drawn into the pixmaps: four different ids are enough to tell which one a dialog
    // took.
    for (Pixmap& p : pixmaps)
        p = XCreatePixmap(vekApp->display, vekApp->AppWindow(), 8, 8,
                          DefaultDepthOfScreen(vekApp->screen));
    vekApp->errorPixmap = pixmaps[0];
    vekApp->warningPixmap = pixmaps[1];
    vekApp->questionPixmap = pixmaps[2];
    vekApp->messagePixmap = pixmaps[3];
    const struct {
        unsigned char type;
        const char* title;
        Pixmap symbol;
    } cases[] = {
        {XmDIALOG_ERROR, "Trouble", pixmaps[0]},   {XmDIALOG_WARNING, "Careful", pixmaps[1]},
        {XmDIALOG_QUESTION, "Asking", pixmaps[2]}, {XmDIALOG_INFORMATION, "Notice", pixmaps[3]},
        {XmDIALOG_MESSAGE, "Notice", pixmaps[3]},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        std::string text = std::string("first line\nsecond line of ") + c.title;
        // Returns after Record has answered, so seen.back() below belongs to this message and the
        // dialog is already down again.
        vekApp->PopupMessage(text.c_str(), c.type);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().text, text);
        EXPECT_EQ(seen.back().title, c.title);
        EXPECT_EQ(seen.back().type, c.type);
        EXPECT_EQ(seen.back().symbol, c.symbol);
        EXPECT_FALSE(XtIsManaged(seen.back().dialog));
    }
    ASSERT_EQ(seen.size(), 5u);
    // One dialog serves every message that does not nest.
    for (const Seen& s : seen)
        EXPECT_EQ(s.dialog, seen[0].dialog);
    EXPECT_EQ(vekApp->messageDialog, seen[0].dialog);
    EXPECT_STREQ(XtName(seen[0].dialog), "msgDialog");
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(seen[0].dialog, XmDIALOG_CANCEL_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(seen[0].dialog, XmDIALOG_HELP_BUTTON)));
    unsigned char style = 0;
    XtVaGetValues(seen[0].dialog, XmNdialogStyle, &style, nullptr);
    EXPECT_EQ(style, XmDIALOG_FULL_APPLICATION_MODAL);
}

TEST_F(MessageDialog, RealOkPressEndsTheWait)
{
    // Clicks the OK button and then declines to answer, so the press itself has to end the wait
    // through the button's callback.
    respond = [](Widget dialog) {
        Click(XmMessageBoxGetChild(dialog, XmDIALOG_OK_BUTTON));
        return QUERY_WAITING;
    };
    vekApp->PopupMessage("Press OK", XmDIALOG_INFORMATION);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(XtIsManaged(seen[0].dialog));
    EXPECT_EQ(MessageDialogC::Waiting(), 0);
}

TEST_F(MessageDialog, NestedMessageKeepsTheFirstText)
{
    // Runs twice. For the first message seen holds 1 entry and the wait count is 1; the inner
    // PopupMessage brings it here again with 2 entries and a count of 2. That call returns
    // QUERY_OK, and the first one goes on after it.
    respond = [](Widget dialog) {
        if (seen.size() == 1) {
            EXPECT_EQ(MessageDialogC::Waiting(), 1);
            vekApp->PopupMessage("The second message", XmDIALOG_WARNING);
            // Back in the first wait: its dialog still shows its own text.
            EXPECT_EQ(ResourceText(dialog, XmNmessageString), "The first message");
            EXPECT_TRUE(XtIsManaged(dialog));
        } else {
            EXPECT_EQ(MessageDialogC::Waiting(), 2);
        }
        return QUERY_OK;
    };
    vekApp->PopupMessage("The first message", XmDIALOG_ERROR);
    ASSERT_EQ(seen.size(), 2u);
    // The first dialog is still waiting with its own text, so the nested message needs a second
    // one.
    EXPECT_NE(seen[0].dialog, seen[1].dialog);
    EXPECT_STREQ(XtName(seen[1].dialog), "msgDialog");
    EXPECT_EQ(seen[1].text, "The second message");
    EXPECT_EQ(MessageDialogC::Waiting(), 0);
}

TEST_F(MessageDialog, WindowManagerCloseDismisses)
{
    // Sends what a window manager sends when the user closes a window: a WM_PROTOCOLS client
    // message whose first long is the delete-window atom and whose second is a time.
    respond = [](Widget dialog) {
        // The protocol message goes to the window of the shell around the dialog, not to the
        // message box inside it.
        Widget shell = XtParent(dialog);
        XClientMessageEvent close = {};
        close.type = ClientMessage;
        close.window = XtWindow(shell);
        close.message_type = XInternAtom(XtDisplay(shell), "WM_PROTOCOLS", False);
        close.format = 32;
        close.data.l[0] = static_cast<long>(vekApp->deleteWindowAtom);
        close.data.l[1] = CurrentTime;
        // With an empty event mask the X server delivers the event to the client that created the
        // window, which is this program itself.
        XSendEvent(XtDisplay(shell), XtWindow(shell), False, NoEventMask,
                   reinterpret_cast<XEvent*>(&close));
        return QUERY_WAITING;
    };
    vekApp->PopupMessage("Close me", XmDIALOG_MESSAGE);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(XtIsManaged(seen[0].dialog));
}

TEST_F(MessageDialog, ParentIsTheGivenWindowOrTheApplicationShell)
{
    Widget shell = XtVaCreatePopupShell("otherShell", topLevelShellWidgetClass, vekApp->appShell,
                                        XmNwidth, 100, XmNheight, 100, nullptr);
    Widget button = XmCreatePushButton(shell, const_cast<char*>("somePB"), nullptr, 0);
    XtPopup(shell, XtGrabNone);
    // Never managed, so it is not on screen when it is given as the parent.
    Widget hidden = XmCreatePushButton(vekApp->appShell, const_cast<char*>("hiddenPB"), nullptr, 0);
    const struct {
        Widget given;
        Widget expected;
    } cases[] = {{shell, shell},
                 {hidden, vekApp->appShell},
                 {nullptr, vekApp->appShell},
                 {button, vekApp->appShell}};
    // The shell case comes first, so the later ones also show that the parent is set anew for each
    // message and not left from the one before.
    for (const auto& c : cases) {
        vekApp->PopupMessage("over", c.given, XmDIALOG_MESSAGE);
        Widget transientFor = nullptr;
        XtVaGetValues(XtParent(seen.back().dialog), XmNtransientFor, &transientFor, nullptr);
        EXPECT_EQ(transientFor, c.expected) << (c.given ? XtName(c.given) : "null");
    }
}

TEST_F(MessageDialog, ReportsOfHeadlessCodeReachTheDialogUntilTheDisplayCloses)
{
    ReportMessage("Could not open file: \"x\".\nNo such file", ERROR_MESSAGE);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Could not open file: \"x\".\nNo such file");
    EXPECT_EQ(seen[0].type, XmDIALOG_ERROR);

    // Only the flag changes; the connection stays up, which is why setting it back below is enough
    // to go on.
    vekApp->displayOpen = false;
    testing::internal::CaptureStderr();
    ReportMessage("lost display", WARNING_MESSAGE);
    vekApp->PopupMessage("also lost", XmDIALOG_ERROR);
    // Both ways of sending a message end on stderr, each with a newline added, and the responder
    // is not asked: seen keeps its one entry.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lost display\nalso lost\n");
    vekApp->displayOpen = true;
    EXPECT_EQ(seen.size(), 1u);
}

// Question dialogs answer through QueryAnswerCB; QueryLoop waits for it.
TEST_F(MessageDialog, QuestionAnswersByButtonAndReason)
{
    Widget question = XmCreateQuestionDialog(vekApp->appShell, const_cast<char*>("askWin"), nullptr,
                                             0);
    Widget noPB = XmCreatePushButton(question, const_cast<char*>("noPB"), nullptr, 0);
    XtManageChild(noPB);
    // Static because the callbacks keep its address, and the question dialog is not destroyed when
    // this test body ends.
    static int answer = 0;
    // One callback serves three buttons: OK and Cancel differ by the reason in the call data,
    // while noPB arrives with an activate reason and has to give QUERY_NO.
    XtAddCallback(question, XmNokCallback, QueryAnswerCB, &answer);
    XtAddCallback(question, XmNcancelCallback, QueryAnswerCB, &answer);
    XtAddCallback(noPB, XmNactivateCallback, QueryAnswerCB, &answer);
    XmAddWMProtocolCallback(XtParent(question), vekApp->deleteWindowAtom, QueryCloseCB, &answer);

    static Widget press;
    const struct {
        Widget button;
        int expected;
    } cases[] = {{XmMessageBoxGetChild(question, XmDIALOG_OK_BUTTON), QUERY_OK},
                 {noPB, QUERY_NO},
                 {XmMessageBoxGetChild(question, XmDIALOG_CANCEL_BUTTON), QUERY_CANCEL}};
    for (const auto& c : cases) {
        press = c.button;
        respond = [](Widget) {
            Click(press);
            return QUERY_WAITING;
        };
        EXPECT_EQ(QueryLoop(question, &answer), c.expected) << XtName(c.button);
        EXPECT_FALSE(XtIsManaged(question));
    }

    // A test answers without any press.
    respond = [](Widget) { return QUERY_CANCEL; };
    EXPECT_EQ(QueryLoop(question, &answer), QUERY_CANCEL);
    // Cleared so that the QUERY_CANCEL left by the loop above cannot pass for the result of the
    // direct call.
    answer = 0;
    QueryCloseCB(question, &answer, nullptr);
    EXPECT_EQ(answer, QUERY_CANCEL);
    // A reason that belongs to none of the buttons must not count as an answer.
    XmAnyCallbackStruct other = {XmCR_HELP, nullptr};
    answer = 0;
    QueryAnswerCB(question, &answer, &other);
    EXPECT_EQ(answer, QUERY_WAITING);
}

// With "useErrorText" the text goes to the body that the rich-text widget
// plugs in, in place of the message label.
class RecordingBody : public MessageDialogC::BodyC {
public:
    void SetText(const char* text) override { texts.push_back(text); }
    // Static because the dialog code obtains the body through the maker, and the test never holds
    // the object.
    static std::vector<std::string> texts;
};
std::vector<std::string> RecordingBody::texts;

// Does without the fixture, whose SetUp starts the application without "useErrorText" and before a
// body maker could be set.
TEST(MessageDialogBody, PluggedInBodyCarriesTheText)
{
    MessageDialogC::SetBodyMaker(
        [](Widget) -> MessageDialogC::BodyC* { return new RecordingBody; });
    StartApp({}, {"Quorvel.useErrorText: True"});
    // The cast makes the lambda return int, which it needs to convert to the responder's function
    // type.
    SetQueryResponder([](Widget, void*) { return static_cast<int>(QUERY_OK); }, nullptr);
    vekApp->PopupMessage("A long text\nthat scrolls", XmDIALOG_ERROR);
    SetQueryResponder(nullptr, nullptr);
    EXPECT_EQ(RecordingBody::texts, std::vector<std::string>{"A long text\nthat scrolls"});
    Widget label = XmMessageBoxGetChild(vekApp->messageDialog, XmDIALOG_MESSAGE_LABEL);
    EXPECT_FALSE(XtIsManaged(label));
    // The maker is kept outside this test, so it is taken out again before other dialogs are made.
    MessageDialogC::SetBodyMaker(nullptr);
}
