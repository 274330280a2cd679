// The composition window on a real display: its widget tree per kind, the
// Edit menu's accelerator texts, the option toggles and the fixed-font
// rule, the header arrangements, the set-up from fixture messages, saving
// and loading, closing (by the File menu and by the window manager) and
// reuse.
#include <gtest/gtest.h>

#include "tests/support/SendWinFixture.h"

#include "tests/support/Screenshot.h"
#include "tests/support/StepUntil.h"
#include "windows/MessageDragC.h"
#include "windows/ReadHostC.h"
#include "windows/SendIconC.h"

#include <Xm/MessageB.h>

#include <Xm/ToggleB.h>

#include <functional>

namespace {

// Opens live composition windows through the fixture's NewWindow, drives them with the calls,
// toggles and X events a user or another window would cause, and reads the outcome back from
// widget resources and from the private SendWinP state. The message text here feeds the replies,
// resends, part edits and drops, so its subject "Lunch" and its single body line turn up again in
// later expectations. Tests also change state shared beyond one window: the preferences, the read
// host and the query responder. Such settings are made before the window or call that depends on
// them. Settle stands between an action and a check that needs pending events handled.
const char* const plainMessage = "From: Ann Example <ann@example.org>\n"
                                 "To: bob@example.org\n"
                                 "Subject: Lunch\n"
                                 "Message-Id: <1@example.org>\n"
                                 "\n"
                                 "Shall we meet at noon?\n";

// ---------------------------------------------------------------- the tree

TEST_F(SendWinTest, WidgetTreeFollowsTheKind)
{
    // The names start with "*", a loose binding, so XtNameToWidget finds the widget at whatever
    // depth it sits below the shell. An absent name must give null, which proves the widget was
    // never created for that kind and not merely unmanaged.
    struct CaseC {
        SendKind kind;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    const CaseC cases[] = {
        {SendKind::New,
         {"*fileSendPB", "*fileCheckPB", "*fileSep2", "*helpCB", "*optCcTB", "*optRC", "*headForm",
          "*toText", "*bccAliasPB", "*bodyText", "*bodyStateTF", "*mimePU"},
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

// The comment form shows the application's logo left of the version when
// there is one.
TEST_F(SendWinTest, TheCommentFormShowsTheLogoWhenThereIsOne)
{
    // A logo of 0 stands for no logo. The field can change after the host is installed, so one
    // host serves both halves of the test.
    struct LogoHost : ReadHostC {
        Pixmap CommentLogo() override { return logo; }
        Pixmap logo = 0;
    } host;
    // The host lives on this test's stack, so the previous one is kept here and put back at the
    // end.
    ReadHostC* previous = SetReadHost(&host);
    // This window is built while the logo is still 0. The pixmap is set only afterwards, so the
    // second window is the one that can pick it up.
    SendWinC* plain = NewWindow(SendKind::Comment);
    EXPECT_EQ(XtNameToWidget(plain->Shell(), "*iconLabel"), nullptr);

    Display* d = vekApp->display;
    // Nothing is drawn into the pixmap, so its contents are undefined; the checks compare only its
    // id.
    host.logo = XCreatePixmap(d, DefaultRootWindow(d), 16, 16, DefaultDepth(d, DefaultScreen(d)));
    SendWinC* w = NewWindow(SendKind::Comment);
    // The dot is a tight binding: the icon has to be a direct child of verForm, not just somewhere
    // in the window.
    Widget icon = XtNameToWidget(w->Shell(), "*verForm.iconLabel");
    ASSERT_NE(icon, nullptr);
    Pixmap shown = 0;
    XtVaGetValues(icon, XmNlabelPixmap, &shown, nullptr);
    EXPECT_EQ(shown, host.logo);
    Widget beside = nullptr;
    // The label's left attachment names its neighbour, so this checks the arrangement without
    // measuring positions.
    XtVaGetValues(XtNameToWidget(w->Shell(), "*verLabel"), XmNleftWidget, &beside, nullptr);
    EXPECT_EQ(beside, icon);
    w->Show();
    Settle();
    SaveScreenshot("comment-logo");
    SetReadHost(previous);
}

// ---------------------------------------------------------------- options

TEST_F(SendWinTest, OptionGettersFollowTheSetters)
{
    SendWinC* w = NewWindow();
    // Going up and back down reaches type 1 from both sides and returns to 0, so a toggle left set
    // by an earlier choice would show up.
    for (int code : {0, 1, 2, 1, 0}) {
        w->SetMessageType(code);
        EXPECT_EQ(w->MessageType(), code);
    }
    // A code outside 0 to 2 is not kept: 7 reads back as 0, although the type before it was 0 as
    // well.
    w->SetMessageType(7);
    EXPECT_EQ(w->MessageType(), 0);
    for (int code : {2, 0, 2}) {
        w->SetTextType(code);
        EXPECT_EQ(w->TextType(), code);
    }
    // Text type 1 cannot be read back after being set alone; it comes out as 2.
    w->SetTextType(1);
    EXPECT_EQ(w->TextType(), 2);
    // The last argument False suppresses the value-changed callbacks. The answer still moves from
    // 2 to 4, so TextType works from the toggles' present state and not from a value recorded by a
    // callback.
    XmToggleButtonSetState(w->Private()->optTextRichTB, False, False);
    EXPECT_EQ(w->TextType(), 4);
    for (bool on : {true, false, true}) {
        w->SetWrap(on);
        EXPECT_EQ(w->Wrap(), on);
        // The body's resizeWidth is the inverse of the wrap option, and has to follow it in both
        // directions.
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
    // A step holds an action and the font state expected once it has run. The actions capture the
    // window and its private part by reference, so they must not outlive this test.
    struct StepC {
        const char* what;
        std::function<void()> act;
        bool fixed;
    };
    // The steps build on each other and their order matters. For example "plain text" sets text
    // type 0 while message type 2 is still in force, and that alone makes the font fixed;
    // "enriched again" then undoes it. The last two steps pass True for notify, because the
    // toggle's callbacks have to run for the font to follow.
    const StepC steps[] = {
        {"MIME, enriched",
         [&] {
             w->SetMessageType(1);
             w->SetTextType(2);
         },
         false},
        {"plain message", [&] { w->SetMessageType(0); }, true},
        {"optMimeTB follows plain", [&] { EXPECT_FALSE(XmToggleButtonGetState(p.optMimeTB)); },
         true},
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

// ---------------------------------------------------------------- accelerators

struct AcceleratorCaseC {
    // The name has no leading "*", so the lookup in ExpectAccelerators finds the entry only as a
    // direct child of the Edit menu.
    const char* item;
    // May be null too, with the same meaning as in the other column.
    const char* emacs;
    const char* other;  // null: no text
};

// The rows cover the different combinations: texts that differ by mode, one that is the same in
// both ("Ctrl + -"), an entry with no text in either, and editRightMarginInPB, which has a text
// only in Emacs mode.
const AcceleratorCaseC acceleratorCases[] = {
    {"editUndeletePB", "Ctrl + Y", "Ctrl + Z"},
    {"editPlainPB", "Ctrl + 0", "Ctrl + P"},
    {"editBoldPB", "Ctrl + 1", "Ctrl + B"},
    {"editUnderPB", "Ctrl + -", "Ctrl + -"},
    {"editSmallerPB", "Meta + 4", "Ctrl + ,"},
    {"editFlushRightPB", "Meta + 5", "Ctrl + ]"},
    {"editFlushBothPB", nullptr, nullptr},
    {"editExcerptLessPB", "Meta + 8", "Meta + ,"},
    {"editLeftMarginOutPB", "Meta + 6", "Ctrl + Shift + ,"},
    {"editRightMarginInPB", "Ctrl + 7", nullptr},
};

// A null expectation is compared as an empty string, so an entry that wrongly shows a text fails
// as well. A missing entry ends this helper early, leaving the remaining rows unchecked, but does
// not end the calling test.
void ExpectAccelerators(SendWinC* w, bool emacs)
{
    for (const AcceleratorCaseC& c : acceleratorCases) {
        const char* want = emacs ? c.emacs : c.other;
        Widget item = XtNameToWidget(w->Private()->editPD, c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_EQ(ResourceText(item, XmNacceleratorText), want ? want : "") << c.item;
    }
}

TEST_F(SendWinTest, AcceleratorTextsWithoutEmacsMode)
{
    ExpectAccelerators(NewWindow(), false);
}

class SendWinEmacsTest : public SendWinTest {
protected:
    // The mode is given as an application resource, so the extra line must be among the defaults
    // when the application starts. That is why StartApp runs before the base class's set-up.
    void SetUp() override
    {
        std::vector<std::string> lines = AppDefaultLines();
        lines.push_back("Quorvel*sendWin.emacsMode: True");
        StartApp({}, lines);
        SendWinTest::SetUp();
    }
};

TEST_F(SendWinEmacsTest, AcceleratorTextsInEmacsMode)
{
    ExpectAccelerators(NewWindow(), true);
}

// ---------------------------------------------------------------- closing and reuse

std::string Title(SendWinC* w)
{
    // The shell hands out a pointer to its own title string, so it is copied into the result and
    // not freed.
    String title = nullptr;
    XtVaGetValues(w->Shell(), XmNtitle, &title, nullptr);
    return title ? title : "";
}

TEST_F(SendWinTest, ResendModeEndsWithClose)
{
    SendWinC* w = NewWindow();
    MsgListC list;
    list.Append(Message("m1", plainMessage));
    w->Resend(list);
    SendWinP& p = *w->Private();
    EXPECT_TRUE(w->IsResend());
    EXPECT_TRUE(p.InResendMode());
    EXPECT_FALSE(XtIsManaged(p.bodyForm));
    EXPECT_FALSE(XtIsSensitive(p.fileSavePB));
    EXPECT_EQ(Title(w), "Resend Window");
    // The path is copied while the window is still in resend mode, because after Close it is
    // needed to show that the file is gone.
    std::string copy = p.resendFiles[0]->data;

    // Close has to undo the whole mode: the body form is managed again, Save is sensitive, the
    // subject is editable and the title is the ordinary one.
    ASSERT_TRUE(w->Close(false));
    EXPECT_TRUE(w->IsNew());
    EXPECT_FALSE(p.InResendMode());
    EXPECT_TRUE(XtIsManaged(p.bodyForm));
    EXPECT_TRUE(XtIsSensitive(p.fileSavePB));
    EXPECT_TRUE(Field(w, HeaderRow::Subject)->IsEditable());
    EXPECT_EQ(Title(w), "Composition Window");
    EXPECT_EQ(access(copy.c_str(), F_OK), -1);
    EXPECT_TRUE(w->IsReusable());
}

// The window manager's close runs the File menu's Close: the question,
// the dead letter, the resend copies and the referenced messages go.
TEST_F(SendWinTest, WindowManagerCloseLeavesTheWindowClean)
{
    MailPrefs().saveOnInterrupt = true;
    MailPrefs().SetDeadLetterFile(Path("dead.letter").c_str());
    SendWinC* w = NewWindow();
    w->Reply(Message("m1", plainMessage), false, true);
    Field(w, HeaderRow::Subject)->SetString("Lunch tomorrow");
    ASSERT_TRUE(w->IsShown());
    ASSERT_EQ(w->Private()->referencedMessages.Size(), 1u);

    // This is the message a window manager sends for WM_DELETE_WINDOW: type WM_PROTOCOLS, format
    // 32, the protocol's atom in the first long and a timestamp in the second.
    XClientMessageEvent close = {};
    close.type = ClientMessage;
    close.window = w->ShellWindow();
    close.message_type = XInternAtom(vekApp->display, "WM_PROTOCOLS", False);
    close.format = 32;
    close.data.l[0] = static_cast<long>(vekApp->deleteWindowAtom);
    close.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is this program. Nothing is handled until Settle dispatches it.
    XSendEvent(vekApp->display, close.window, False, NoEventMask,
               reinterpret_cast<XEvent*>(&close));
    Settle();

    EXPECT_FALSE(w->IsShown());
    EXPECT_TRUE(w->IsNew());
    EXPECT_EQ(w->Private()->referencedMessages.Size(), 0u);
    EXPECT_FALSE(w->modified);
    // The subject typed after the reply was set up is looked for, so the file must hold the edited
    // state and not the original "Lunch".
    EXPECT_NE(ReadAll(Path("dead.letter")).find("Subject: Lunch tomorrow"), std::string::npos);
    EXPECT_TRUE(w->IsReusable());
}

TEST_F(SendWinTest, OnlyIdleWindowsAreReusable)
{
    SendWinC* hidden = NewWindow();
    EXPECT_TRUE(hidden->IsReusable());
    SendWinC* empty = NewWindow();
    empty->Show();
    EXPECT_TRUE(empty->IsReusable());
    SendWinC* typed = NewWindow();
    typed->Show();
    typed->SetSubject("Hello");
    EXPECT_FALSE(typed->IsReusable());
    // Clearing both fields makes the reply count as empty, yet it still may not be reused: IsEmpty
    // alone does not decide, since the window still belongs to a reply.
    SendWinC* reply = NewWindow();
    reply->Reply(Message("m1", plainMessage), false, false);
    reply->SetTo("");
    reply->SetSubject("");
    EXPECT_TRUE(reply->IsEmpty());
    EXPECT_FALSE(reply->IsReusable());
    SendWinC* editing = NewWindow();
    editing->Show();
    // A made-up process id; no program is started. A non-zero value marks an external edit as
    // running, and it is set back to 0 so that the window does not look busy later.
    editing->Private()->editPid = 4242;
    EXPECT_FALSE(editing->IsReusable());
    editing->Private()->editPid = 0;
    EXPECT_FALSE(NewWindow(SendKind::Comment)->IsReusable());
    EXPECT_FALSE(NewWindow(SendKind::PartEdit)->IsReusable());
}

TEST_F(SendWinTest, ForgetMessageReachesEveryWindow)
{
    // One message is held in three ways: by a shown reply, by the list of a window that was never
    // shown, and as the message under edit in a part edit. The single static call has to reach
    // them all.
    MsgC* message = Message("m1", plainMessage);
    SendWinC* shown = NewWindow();
    shown->Reply(message, false, false);
    SendWinC* hidden = NewWindow();
    hidden->Private()->referencedMessages.Append(message);
    SendWinC* edit = NewWindow(SendKind::PartEdit);
    edit->EditPart(message, true, nullptr, nullptr);
    SendWinC::ForgetEverywhere(message);
    EXPECT_EQ(shown->Private()->referencedMessages.Size(), 0u);
    EXPECT_EQ(hidden->Private()->referencedMessages.Size(), 0u);
    EXPECT_EQ(edit->Private()->editedMessage, nullptr);
}

// Showing a shown window again replaces its auto-save timer: once the
// recorded timer is gone no auto-save may follow.
TEST_F(SendWinTest, ShowingAgainKeepsOneAutoSaveTimer)
{
    SendPrefC& prefs = SendPrefs();
    prefs.composeAutoSave = true;
    prefs.composeAutoSaveRate = 1;
    prefs.SetAutoSaveDir(Path("comp").c_str());
    SendWinC* w = NewWindow();
    w->Show();
    w->Show();
    w->SetSubject("Draft");
    // Only the recorded timer is removed here. Had the second Show armed a new timer without
    // removing the first, the first would still be pending and would save the draft.
    w->Private()->RemoveAutoSave();
    // Events run until a timer of the test's own, due after the auto-save
    // interval, fires: a leftover auto-save timer would fire first.
    bool intervalPassed = false;
    XtAppAddTimeOut(
        vekApp->context, 1300,
        [](XtPointer passed, XtIntervalId*) { *static_cast<bool*>(passed) = true; },
        &intervalPassed);
    // XtAppProcessEvent blocks until there is something to handle, so the loop does not spin. The
    // flag it waits for is a local whose address the timer holds, so the loop must finish before
    // the test returns.
    while (!intervalPassed)
        XtAppProcessEvent(vekApp->context, XtIMAll);
    Settle();
    // The directory's absence is the proof that no save took place.
    EXPECT_EQ(access(Path("comp").c_str(), F_OK), -1);

    // The counterpart: with the timer armed again a save must appear, so the silence above cannot
    // come from auto-save being off altogether.
    w->Private()->ArmAutoSave();
    w->SetSubject("Draft two");
    // The file name is null until one has been chosen, so it is read afresh at each poll and not
    // captured once.
    auto saved = [w] {
        return std::string(w->Private()->autoSaveFile.data ? w->Private()->autoSaveFile.data : "");
    };
    // The first save comes when the timer runs, however late.
    EXPECT_TRUE(
        StepUntil([&] { return ReadAll(saved()).find("Subject: Draft two") != std::string::npos; },
                  [] {
                      usleep(10000);
                      Settle();
                  }));
    // Searching backwards from position 0 makes this a prefix test; what follows "comp." in the
    // name is left open.
    EXPECT_EQ(saved().rfind(Path("comp/comp."), 0), 0u) << saved();
    prefs.composeAutoSave = false;
}

TEST_F(SendWinTest, NullMessagesChangeNothing)
{
    SendWinC* w = NewWindow();
    w->Reply(nullptr, true, true);
    MsgListC none;
    // The list is not empty: it holds one null entry, which Forward and Resend have to pass over.
    none.Append(static_cast<MsgC*>(nullptr));
    w->Forward(none, false);
    w->Resend(none);
    EXPECT_TRUE(w->IsNew());
    EXPECT_FALSE(w->IsShown());
    SendWinC* edit = NewWindow(SendKind::PartEdit);
    edit->EditPart(nullptr, false, nullptr, nullptr);
    EXPECT_EQ(edit->Private()->editedMessage, nullptr);
}

// ---------------------------------------------------------------- looks

TEST_F(SendWinTest, EachKindShowsItsWindow)
{
    const std::pair<SendKind, const char*> kinds[] = {{SendKind::New, "sendwin-new"},
                                                      {SendKind::Comment, "sendwin-comment"},
                                                      {SendKind::PartEdit, "sendwin-partedit"}};
    for (const auto& kind : kinds) {
        SendWinC* w = NewWindow(kind.first);
        w->Show();
        if (kind.first == SendKind::PartEdit)
            w->EditPart(Message("m1", plainMessage), true, nullptr, nullptr);
        else
            w->SetSubject("A subject");
        Settle();
        XWindowAttributes shown;
        XGetWindowAttributes(vekApp->display, w->ShellWindow(), &shown);
        // IsViewable means that the window and its ancestors are mapped, which is stricter than
        // the window itself being mapped.
        EXPECT_EQ(shown.map_state, IsViewable);
        EXPECT_GT(w->BodyColumns(), 20);
        SaveScreenshot(kind.second);
        w->Hide();
        Settle();
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- drops

TEST_F(SendWinTest, DroppedMessagesComeOnlyFromTheOfferedDrag)
{
    MsgListC dragged;
    dragged.Append(Message("m1", plainMessage));
    dragged.Append(Message("m2", plainMessage));
    // The returned pointer serves as the token of the drag. Another address and null are refused
    // without using up the offer; the right token works once, and a second try fails.
    const void* offered = MessageDragC::Offer(std::make_unique<VItemListC>(), dragged);
    MsgListC taken;
    int foreign = 0;
    EXPECT_FALSE(MessageDragC::Take(&foreign, taken));
    EXPECT_FALSE(MessageDragC::Take(nullptr, taken));
    ASSERT_TRUE(MessageDragC::Take(offered, taken));
    EXPECT_EQ(taken.Size(), 2u);
    EXPECT_FALSE(MessageDragC::Take(offered, taken));

    SendWinC* w = NewWindow();
    w->Show();
    w->SetBody("Before after");
    Settle();
    // The list still holds both messages after the failed second Take, and each becomes an icon at
    // the top left, ahead of the text.
    w->Private()->InsertDroppedMessages(0, 0, taken);
    EXPECT_EQ(w->BodyText()->Graphics().Size(), 2u);
    StringC text;
    RichGraphicC* graphic = nullptr;
    std::vector<std::string> pieces;
    w->BodyText()->ResetPieces();
    // NextPiece has three outcomes: true for a text piece, false with a graphic for an icon, and
    // false without one at the end.
    while (true) {
        text = StringC();
        bool isText = w->BodyText()->NextPiece(text, RichForm::Plain, &graphic);
        if (!isText && !graphic)
            break;
        pieces.push_back(isText ? std::string(text.data, text.length) : "[icon]");
    }
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "[icon]");
    // A line break has to separate the two icons; substr also copes with an empty piece.
    EXPECT_EQ(pieces[1].substr(0, 1), "\n");
    EXPECT_EQ(pieces[2], "[icon]");
}

// ---------------------------------------------------------------- part edits and questions

TEST_F(SendWinTest, RawPartEditLocksTheStyles)
{
    SendWinC* w = NewWindow(SendKind::PartEdit);
    w->Show();
    w->EditPart(Message("m1", plainMessage), true, nullptr, nullptr);
    SendWinP& p = *w->Private();
    // The count is pinned because the loop below would pass on an empty list. An entry added to or
    // taken from the styles changes this number.
    EXPECT_EQ(p.editStyleEntries.size(), 19u);
    for (Widget entry : p.editStyleEntries)
        EXPECT_FALSE(XtIsSensitive(entry)) << XtName(entry);
    EXPECT_FALSE(XtIsSensitive(p.fileSavePB));
    EXPECT_TRUE(w->BodyText()->priv->forceFixed);
    // The message is split: the body shows only what follows the blank line, and the headers go to
    // the separate header text.
    EXPECT_EQ(Text(w->BodyText()), "Shall we meet at noon?\n");
    EXPECT_NE(Text(p.headerText.get()).find("Subject: Lunch"), std::string::npos);
    EXPECT_EQ(Title(w), "Lunch");
    EXPECT_FALSE(w->IsEmpty());
}

// Answers a question in place of the user, so that Close gets its reply without a dialog being
// operated.
int AnswerCancel(Widget, void*)
{
    return QUERY_CANCEL;
}

TEST_F(SendWinTest, CancelledCloseKeepsTheComposition)
{
    SendWinC* w = NewWindow();
    w->Reply(Message("m1", plainMessage), false, false);
    SetQueryResponder(AnswerCancel, nullptr);
    // Cancelling must leave everything as it was, including the reply state and the referenced
    // message. With the OK answer the same call then goes through.
    EXPECT_FALSE(w->Close(false));
    EXPECT_TRUE(w->IsShown());
    EXPECT_TRUE(w->IsReply());
    EXPECT_EQ(w->Private()->referencedMessages.Size(), 1u);
    SetQueryResponder(AnswerOk, nullptr);
    EXPECT_TRUE(w->Close(false));
    EXPECT_FALSE(w->IsShown());
}

}  // namespace

namespace {

// A part edit whose icon goes away forgets it and will not save back.
TEST_F(SendWinTest, DeletedIconIsForgottenByItsEditor)
{
    SendWinC* parent = NewWindow();
    SendWinC* child = NewWindow(SendKind::PartEdit);
    // The two windows are linked by hand in both directions, as no part was opened through the
    // parent. The link is cleared at the end so that the parent keeps no pointer to the child.
    parent->Private()->children.push_back(child);
    child->Private()->parentWindow = parent;
    auto* icon = new SendIconC(parent, "text/plain", Write("part.txt", "text\n").c_str());
    child->Show();
    child->Private()->editedIcon = icon;
    delete icon;
    EXPECT_EQ(child->Private()->editedIcon, nullptr);
    // With the icon gone there is nowhere to save to, so the save has to fail and tell the user
    // why.
    EXPECT_FALSE(child->Private()->SaveComposition(nullptr, SaveMode::PartEdit));
    EXPECT_EQ(ResourceText(vekApp->messageDialog, XmNmessageString),
              "The attachment being edited was deleted.");
    EXPECT_TRUE(child->Close(false));
    parent->Private()->children.clear();
}

}  // namespace

namespace {

// The preference dialogs' hooks reach every text of both arrangements and
// the rows the preferences show.
TEST_F(SendWinTest, PreferenceHooksReachTheWindow)
{
    SendPrefC& prefs = SendPrefs();
    // Both settings are off before the window is built, so what is found on afterwards comes from
    // the hooks and not from construction.
    prefs.emacsMode = false;
    prefs.composeShowCc = false;
    SendWinC* w = NewWindow();
    w->Show();
    w->SetKeyBindings(true, prefs.deleteMeansBackspace);
    EXPECT_TRUE(w->BodyText()->priv->emacsMode);
    SendWinP& p = *w->Private();
    // The arrangement not in use is checked too, since the user may switch to it later and its
    // fields need the same key bindings.
    for (SendHeaderLayoutC* layout : {p.columnLayout.get(), p.formLayout.get()})
        for (int row = 0; row < headerRowCount; row++)
            EXPECT_TRUE(layout->Field(static_cast<HeaderRow>(row))->priv->emacsMode) << row;

    prefs.composeShowCc = true;
    // The preference reaches the window through this call, and three places must then agree: the
    // window's own flag, the toggle and the managed row.
    w->UpdateHeaderFields();
    EXPECT_TRUE(w->showCc);
    EXPECT_TRUE(XmToggleButtonGetState(p.optCcTB));
    EXPECT_TRUE(p.currentLayout->RowManaged(HeaderRow::Cc));
    prefs.composeShowCc = false;
}

}  // namespace
