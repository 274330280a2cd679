// The reading window as a window: its widget trees, menu sensitivity,
// titles, the push-pin with navigation, deletion and drops, the view type,
// the Save items and the Save Recent menu.
#include <gtest/gtest.h>

// Test and message headers come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/FileMsgC.h"
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "windows/ReadWinC.h"

#include "content/Mailcap.h"
#include "foundation/VItemListC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/ReadPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/FixedSizeWidget.h"
#include "tests/support/ReadWinTestHost.h"
#include "toolkit/VItemC.h"
#include "windows/LocalTextWinC.h"
#include "windows/MessageDragC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinP.h"

#include <Xm/PushB.h>
#include <Xm/ToggleB.h>

#include <memory>
#include <string>

namespace {

// Builds one message in mbox form: the "From " line opens it, and the blank line at the end lets
// the next message's "From " line be seen as a separator. n must be a single digit, as it
// completes the seconds "0n" in both dates. extra goes in among the headers, so it must consist of
// whole header lines, each with its newline.
std::string Message(int n, const std::string& extra = "")
{
    return "From a@example.org Mon Jan  1 00:00:0" + std::to_string(n) +
           " 2024\n"
           "From: Sender " +
           std::to_string(n) +
           " <a@example.org>\n"
           "Subject: Subject " +
           std::to_string(n) + "\n" + extra + "Date: Mon, 1 Jan 2024 00:00:0" + std::to_string(n) +
           " +0000\n\n"
           "Body of message " +
           std::to_string(n) + ".\n\n";
}

// Sets up two top-level reading windows over a folder of four messages, with a test host standing
// where the main window would be. The host hands out messages, picks the window to show them in
// and records what it is asked. Indexes start at 0 while the texts count from 1, so Msg(1) is
// "Subject 2" and the last message is Msg(3).
class ReadWin : public TempDirTest {
protected:
    ReadWin() : TempDirTest("readwin") {}

    void SetUp() override
    {
        TempDirTest::SetUp();
        StartReadApp(dir);
        // Parts show as the test's own empty mailcap says, whatever the
        // machine's says.
        setenv("MAILCAPS", Write("mailcap", "").c_str(), 1);
        // Has to follow the setenv above, or it would read the machine's mailcap instead of the
        // empty one.
        InitMailcap();
        Write("box", Message(1) + Message(2) + Message(3) + Message(4));
        folder.reset(new UnixFolderC(Path("box").c_str(), false));
        folder->Scan();
        ASSERT_EQ(folder->MsgCount(), 4u);
        for (unsigned i = 0; i < folder->MsgCount(); ++i)
            host.messages.push_back(folder->MsgAt(i));
        window.reset(new ReadWinC("readWin", vekApp->AppShell()));
        other.reset(new ReadWinC("readWin", vekApp->AppShell()));
        // The host needs both windows: a message that the pinned window must not show goes to
        // other.
        host.windows = {window.get(), other.get()};
        host.other = other.get();
    }
    // The windows go before the folder because they hold plain pointers to its messages. The base
    // class comes last, since the folder's file lies in its directory.
    void TearDown() override
    {
        other.reset();
        window.reset();
        folder.reset();
        unsetenv("MAILCAPS");
        TempDirTest::TearDown();
    }

    MsgC* Msg(int i) { return folder->MsgAt(i); }
    // The leading star in the paths lets any number of widgets lie between the shell and the first
    // name, while a dot asks for a direct child. The result is null when nothing matches.
    Widget Find(ReadWinC& w, const char* path) { return XtNameToWidget(w.Shell(), path); }
    // An item that does not exist counts as insensitive, so a misspelt path passes unnoticed
    // wherever false is expected. XtIsSensitive also gives false when a parent of the item is
    // insensitive.
    bool Sensitive(ReadWinC& w, const char* path)
    {
        Widget item = Find(w, path);
        return item && XtIsSensitive(item);
    }
    // Runs the item's callbacks directly, with null call data. Xt does not look at sensitivity
    // here, so a test can activate an item that a user could not click, such as Previous on the
    // first message.
    void Activate(ReadWinC& w, const char* path)
    {
        Widget item = Find(w, path);
        ASSERT_NE(item, nullptr) << path;
        XtCallCallbacks(item, XmNactivateCallback, nullptr);
    }

    // Maps list rows to their messages and holds the selected rows, which the drop test reads and
    // sets.
    RowHosts rows;
    ReadWinTestHost host;
    std::unique_ptr<UnixFolderC> folder;
    std::unique_ptr<ReadWinC> window;
    std::unique_ptr<ReadWinC> other;
};

// The recent folders become exactly these names, the first newest.
void SetRecentFolders(std::vector<std::string> names)
{
    // Adding a name while the count is 0 is what empties the list, as the list is cut to the
    // count. The names then go in from last to first because each addition becomes the newest: for
    // a, b, c the order of adding is c, b, a. With the count at 10, longer lists would lose their
    // oldest names.
    GeneralPrefC& general = GeneralPrefs();
    general.recentFolderCount = 0;
    general.AddRecentFolder(StringC("+trimmed"));
    general.recentFolderCount = 10;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        general.AddRecentFolder(StringC(name->c_str()));
}

// Compares the menus of a top-level window with those of a nested one, which gets its owner as
// third argument. The nested window puts Next and Previous straight into the File menu, where the
// top-level one has submenus for them, and it has no items for deleting, no preferences and no
// pin.
TEST_F(ReadWin, WidgetTreesOfBothKinds)
{
    // Its shell hangs below the window's shell, so it has to be destroyed first; as a local it
    // goes before TearDown runs.
    std::unique_ptr<ReadWinC> nested(new ReadWinC("readWin", window->Shell(), window.get()));
    struct Case {
        const char* path;
        bool top;
        bool nestedToo;
    } cases[] = {
        {"*fileNextPD.fileNextPB", true, false},
        {"*fileNextPD.fileNextSubjectPB", true, false},
        {"*filePrevPD.filePrevUnreadPB", true, false},
        {"*filePD.fileNextPB", false, true},
        {"*filePD.filePrevPB", false, true},
        {"*fileSavePD.fileSavePB", true, true},
        {"*fileSavePD.fileSaveRecentCB", true, true},
        {"*fileSavePD.fileSaveQuickCB", true, true},
        {"*fileSavePD.fileSaveToFilePB", true, true},
        {"*filePD.filePrintPB", true, true},
        {"*fileFilterPD.fileMimePB", true, false},
        {"*fileFilterPD.fileDecryptPB", true, true},
        {"*fileFilterPD.fileAuthPB", true, true},
        {"*fileFilterPD.fileEditPB", true, false},
        {"*fileFilterPD.filePipePB", true, true},
        {"*filePD.fileUndeletePB", true, false},
        {"*filePD.fileDeletePB", true, false},
        {"*filePD.fileDelClosePB", true, false},
        {"*filePD.fileClosePB", true, true},
        {"*replyPD.replyAllIncPB", true, true},
        {"*replyPD.forward822PB", true, true},
        {"*optPD.optPrefPB", true, false},
        {"*optPD.optButtPB", true, false},
        {"*optPD.optHeadTB", true, true},
        {"*optPD.optWrapTB", true, true},
        {"*optViewPD.viewNestedTB", true, true},
        {"*titleForm.msgTitle", true, true},
        {"*titleForm.pushPinTB", true, false},
        {"*msgPanes.msgHeadText", true, true},
        {"*msgPanes.msgBodyText", true, true},
        {"*menuBar.helpCB", true, false},
    };
    for (const Case& c : cases) {
        // The nested window's shell is a pop-up child of the top-level one.
        EXPECT_EQ(XtNameToWidget(window->MainWindow(), c.path) != nullptr, c.top)
            << "top-level " << c.path;
        EXPECT_EQ(Find(*nested, c.path) != nullptr, c.nestedToo) << "nested " << c.path;
    }
    // The container view is reached only through the preference.
    EXPECT_FALSE(XtIsManaged(Find(*window, "*optViewPD.viewNestedTB")));
    // Being present is not enough for a view item: the nested view's toggle exists but is
    // unmanaged, so it takes no place in the menu, while the source view's toggle is there to be
    // picked.
    EXPECT_TRUE(XtIsManaged(Find(*window, "*optViewPD.viewSourceTB")));
    EXPECT_FALSE(nested->IsPinned());
    // There is no pin toggle in a nested window, so the call has to leave it unpinned.
    nested->SetPushPin();
    EXPECT_FALSE(nested->IsPinned());
}

// Puts the message, its folder and the recent list into each state, shows the message and compares
// sixteen items. The message indexes decide Next and Previous: Msg(0) has nothing before it and
// Msg(3) nothing after it.
TEST_F(ReadWin, MenuSensitivityFollowsTheMessage)
{
    struct State {
        const char* name;
        int message;  // -1: none
        bool deleted;
        bool writable;
        bool sun;
        bool recent;
    } states[] = {
        {"none", -1, false, true, false, true},  {"plain", 1, false, true, false, false},
        {"deleted", 1, true, true, false, true}, {"read-only", 1, false, false, false, true},
        {"sun", 1, false, true, true, true},     {"deleted sun", 1, true, true, true, true},
        {"first", 0, false, true, false, true},  {"last", 3, false, true, false, true},
    };
    // The order must match that of expected below, as the two arrays are compared by index.
    const char* items[] = {
        "*replyCB",          "*fileSavePB",  "*fileSaveToPB",   "*fileSaveToFilePB",
        "*fileSaveQuickCB",  "*filePrintPB", "*filePipePB",     "*optViewCB",
        "*fileSaveRecentCB", "*fileMimePB",  "*fileUndeletePB", "*fileDeletePB",
        "*fileDelClosePB",   "*fileNextPB",  "*filePrevPB",     "*fileSaveSelPB"};
    for (const State& s : states) {
        SetRecentFolders(s.recent ? std::vector<std::string>{"+recent"}
                                  : std::vector<std::string>{});
        MsgC* message = s.message < 0 ? nullptr : Msg(s.message);
        // The folder and the status bits are set before SetMessage, because the items are expected
        // to be right as soon as that call returns.
        folder->writable = s.writable;
        if (message) {
            // Several states share Msg(1), so bits left by an earlier row have to be cleared;
            // otherwise "read-only" would still be deleted from the row before it.
            message->ClearStatus(MSG_DELETED | MSG_SUN);
            message->SetStatus((s.deleted ? uint32_t(MSG_DELETED) : 0u) |
                               (s.sun ? uint32_t(MSG_SUN) : 0u));
        }
        window->SetMessage(message);
        bool shown = message != nullptr;
        // In the state "deleted sun" the MIME item is off although the message has the Sun mark,
        // because deletion overrides it, and Undelete is on because the folder is writable. In
        // "read-only" both Delete and Undelete are off. The last entry is false throughout since
        // no folder is selected in the host yet.
        bool expected[] = {shown,
                           shown,
                           shown,
                           shown,
                           shown,
                           shown,
                           shown,
                           shown,
                           shown && s.recent,
                           shown && !s.deleted && s.sun,
                           shown && s.deleted && s.writable,
                           shown && !s.deleted && s.writable,
                           shown && !s.deleted && s.writable,
                           shown && s.message < 3,
                           shown && s.message > 0,
                           false};
        for (size_t i = 0; i < sizeof items / sizeof items[0]; ++i)
            EXPECT_EQ(Sensitive(*window, items[i]), expected[i]) << s.name << " " << items[i];
    }
    folder->writable = true;
    host.selectedFolders = {folder.get()};
    window->SetMessage(Msg(1));
    // Saving to the selected folders needs both a selection and a message: the same selection with
    // no message turns the item off again.
    EXPECT_TRUE(Sensitive(*window, "*fileSaveSelPB"));
    window->SetMessage(nullptr);
    EXPECT_FALSE(Sensitive(*window, "*fileSaveSelPB"));
}

std::string Title(ReadWinC& w)
{
    Widget label = XtNameToWidget(w.Shell(), "*msgTitle");
    return ResourceText(label, XmNlabelString);
}

// The number is filled in first and the subject last, so text in a subject is never expanded:
// "$NUM: $SUB" with the subject "costs $NUM" gives "7: costs $NUM". A nested window shows no
// number, and each $NUM in its format becomes empty, which leaves "Hello ( of )".
TEST_F(ReadWin, TitlesReplaceNumberThenSubject)
{
    struct Case {
        const char* format;
        const char* subject;
        const char* top;
        const char* nested;
    } cases[] = {
        {"Message $NUM", "S", "Message 7", "Message "},
        {"$SUB ($NUM of $NUM)", "Hello", "Hello (7 of 7)", "Hello ( of )"},
        {"Plain title", "S", "Plain title", "Plain title"},
        {"$NUM: $SUB", "costs $NUM", "7: costs $NUM", ": costs $NUM"},
    };
    std::unique_ptr<ReadWinC> nested(new ReadWinC("readWin", window->Shell(), window.get()));
    for (const Case& c : cases) {
        std::string text = "Subject: " + std::string(c.subject) + "\n\nBody\n";
        std::string file = Write("one", text);
        FileMsgC message(file.c_str(), 0, -1, false);
        for (ReadWinC* w : {window.get(), nested.get()}) {
            w->Contents()->titleFormat = c.format;
            // The format is in place before the message is set and the title is made, so the title
            // follows this case and not the one before.
            w->SetMessage(&message);
            w->UpdateTitle(7);
            EXPECT_EQ(Title(*w), w == window.get() ? c.top : c.nested) << c.format;
            // The message is a local of this loop, so each window has to let go of it before it is
            // destroyed.
            w->SetMessage(nullptr);
        }
    }
    // With no message the format is not used: the last one was "$NUM: $SUB", yet the fixed text
    // appears.
    EXPECT_EQ(Title(*window), "No messages");
}

// A subject longer than the window is cut at the Keep toggle: the title
// never covers it, and the window keeps its width.
TEST_F(ReadWin, ALongTitleLeavesTheKeepToggleInSight)
{
    window->Show();
    Settle();
    Widget shell = window->Shell();
    Dimension shellWidth = 0;
    // The width is taken after Settle, when the window has its real size, and before the long
    // subject arrives. It is the value that the check at the end compares with.
    XtVaGetValues(shell, XmNwidth, &shellWidth, nullptr);
    // At 600 wide letters the subject far exceeds the window, so the label would push the toggle
    // out or widen the shell if nothing held it back.
    std::string file = Write("long", "Subject: " + std::string(600, 'W') + "\n\nBody\n");
    FileMsgC message(file.c_str(), 0, -1, false);
    window->Contents()->titleFormat = "Message $NUM: $SUB";
    window->SetMessage(&message);
    window->UpdateTitle(8);
    Settle();
    SaveScreenshot(vekApp->display, "read-long-title", XtWindow(window->Shell()));

    Widget title = Find(*window, "*titleForm.msgTitle");
    Widget pin = Find(*window, "*titleForm.pushPinTB");
    // Xt writes through these addresses, so each variable needs the exact type of its resource:
    // Position for x and Dimension for widths.
    Position titleX = 0, pinX = 0;
    Dimension titleWidth = 0, pinWidth = 0, formWidth = 0, widthNow = 0;
    XtVaGetValues(title, XmNx, &titleX, XmNwidth, &titleWidth, nullptr);
    XtVaGetValues(pin, XmNx, &pinX, XmNwidth, &pinWidth, nullptr);
    XtVaGetValues(XtParent(pin), XmNwidth, &formWidth, nullptr);
    XtVaGetValues(shell, XmNwidth, &widthNow, nullptr);
    // Title and toggle are children of the same form, so their x values share one origin and can
    // be compared directly. The title must end where the toggle begins or before, and the toggle
    // must end inside the form.
    EXPECT_LE(titleX + titleWidth, pinX);
    EXPECT_LE(pinX + pinWidth, formWidth);
    EXPECT_EQ(widthNow, shellWidth);
    window->SetMessage(nullptr);
}

// A pin holds the message in place while Next still works: the following message opens in the
// other window. Once the pin is cleared, Previous changes the window itself.
TEST_F(ReadWin, PinnedWindowSendsNextElsewhereAndKeepsItsMessage)
{
    window->SetMessage(Msg(1));
    window->SetPushPin();
    ASSERT_TRUE(window->IsPinned());
    Activate(*window, "*fileNextPB");
    EXPECT_EQ(window->Msg(), Msg(1));
    EXPECT_EQ(other->Msg(), Msg(2));
    ASSERT_EQ(host.shownIn.size(), 1u);
    // The request that reached the host named no window, so the choice of other was the host's.
    EXPECT_EQ(host.shownIn[0], nullptr);

    window->ClearPushPin();
    Activate(*window, "*filePrevPB");
    EXPECT_EQ(window->Msg(), Msg(0));
    Activate(*window, "*filePrevPB");  // nothing before the first
    EXPECT_EQ(window->Msg(), Msg(0));
}

// Deleting moves even a pinned window on, from Msg(1) to Msg(2), unlike Next, because the message
// it was kept for is gone. Closing goes further: it hides the window, empties it and takes the pin
// out.
TEST_F(ReadWin, DeleteKeepsThePinDeleteAndCloseDropsIt)
{
    window->Show();
    window->SetMessage(Msg(1));
    window->SetPushPin();
    Activate(*window, "*fileDeletePB");
    EXPECT_TRUE(Msg(1)->IsDeleted());
    EXPECT_EQ(window->Msg(), Msg(2));
    EXPECT_TRUE(window->IsPinned());

    Activate(*window, "*fileDelClosePB");
    EXPECT_TRUE(Msg(2)->IsDeleted());
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->Msg(), nullptr);
    EXPECT_FALSE(window->IsPinned());

    // The close left the window without a message, so Msg(2) has to be put back before Undelete
    // has anything to work on. Deletion only marks a message, which is why it can still be shown.
    window->SetMessage(Msg(2));
    Activate(*window, "*fileUndeletePB");
    EXPECT_FALSE(Msg(2)->IsDeleted());
}

// Only the messages this process offered for the drag in progress are
// taken, and a pinned window takes none; each drop ends the offer.
TEST_F(ReadWin, DropsShowTheDraggedMessageUnlessPinned)
{
    // Dragging works on list rows, so the two messages need their rows first.
    Msg(0)->CreateItem();
    Msg(2)->CreateItem();
    VItemC* first = Msg(0)->Item();
    VItemC* second = Msg(2)->Item();
    // Makes a new offer on each call and returns the pointer that a drop must bring back to be
    // accepted. The row list is moved into the offer; the message for the row is looked up in
    // rows.
    auto drag = [&](VItemC* row) {
        std::unique_ptr<VItemListC> list(new VItemListC);
        list->Append(row);
        MsgListC messages;
        messages.Append(rows.rows[row]);
        return MessageDragC::Offer(std::move(list), messages);
    };
    window->SetMessage(Msg(0));
    // Selects the row of the message on show, which is the condition for the selection to follow
    // an accepted drop at the end.
    rows.selected = {first};

    const void* offer = drag(second);
    int foreign = 0;
    EXPECT_FALSE(window->Contents()->AcceptDrop(&foreign));  // another program's client data
    EXPECT_FALSE(window->Contents()->AcceptDrop(nullptr));
    EXPECT_EQ(window->Msg(), Msg(0));
    EXPECT_FALSE(window->Contents()->AcceptDrop(offer, false));  // Motif found it invalid
    EXPECT_FALSE(window->Contents()->AcceptDrop(offer));         // that drop ended the offer
    EXPECT_EQ(window->Msg(), Msg(0));

    window->SetPushPin();
    // A new offer is made because the earlier one has ended, so the pin is the only reason left to
    // refuse this drop.
    EXPECT_FALSE(window->Contents()->AcceptDrop(drag(second)));
    EXPECT_EQ(window->Msg(), Msg(0));
    XmDragProcCallbackStruct over = {};
    // Called as Motif would call it while a drag passes over the body text. The client data is
    // null, so the window has to be found from the widget.
    ReadWinP::DragProc(window->Contents()->bodyText->TextArea(), nullptr, &over);
    EXPECT_EQ(over.dropSiteStatus, XmINVALID_DROP_SITE);

    window->ClearPushPin();
    // The same struct is used again, so the status seen next can only come from this call
    // replacing the invalid one.
    ReadWinP::DragProc(window->Contents()->bodyText->TextArea(), nullptr, &over);
    EXPECT_EQ(over.dropSiteStatus, XmVALID_DROP_SITE);
    EXPECT_TRUE(window->Contents()->AcceptDrop(drag(second)));
    EXPECT_EQ(window->Msg(), Msg(2));
    // The row of the message shown was the selection: the dropped one is now.
    EXPECT_EQ(rows.selected, std::vector<VItemC*>{second});
}

// Choosing the view already in use must not disturb the open parts: the viewer stays up and the
// icon stays selected. Changing to another view closes the viewer and drops the selection.
TEST_F(ReadWin, SameViewTypeKeepsPartsOpen)
{
    std::string file = Write("mixed", "MIME-Version: 1.0\nSubject: parts\n"
                                      "Content-Type: multipart/mixed; boundary=b\n\n"
                                      "--b\nContent-Type: image/gif\n\nGIF\n--b--\n");
    FileMsgC message(file.c_str(), 0, -1, false);
    window->Show();
    window->SetMessage(&message);
    std::vector<ReadIconC*> icons = window->Contents()->Icons();
    ASSERT_EQ(icons.size(), 1u);
    // The window's list owns the viewer, while the icon below gets a plain pointer to it, so
    // nothing here deletes it.
    window->Contents()->textViewers.emplace_back(new LocalTextWinC(window->Shell()));
    LocalTextWinC* viewer = window->Contents()->textViewers.back().get();
    viewer->Show();
    icons[0]->textViewer = viewer;
    icons[0]->Select();
    // Passing the current type back makes this the case without a change, whatever type the window
    // started with.
    window->SetViewType(window->ViewType());
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_TRUE(icons[0]->IsSelected());
    window->SetViewType(READ_VIEW_OUTLINE);
    EXPECT_FALSE(viewer->IsShown());
    EXPECT_EQ(window->ViewType(), READ_VIEW_OUTLINE);
    EXPECT_TRUE(XmToggleButtonGetState(Find(*window, "*viewOutlineTB")));
    // The icons are fetched again because the change of view may have replaced those taken above.
    ASSERT_EQ(window->Contents()->Icons().size(), 1u);
    EXPECT_FALSE(window->Contents()->Icons()[0]->IsSelected());
    window->SetViewType(READ_VIEW_FLAT);
}

// A nested window steps through its owner's message parts that no other
// nested window shows.
TEST_F(ReadWin, NestedNextAndPreviousWalkTheOwnersMessageParts)
{
    // Parts of a multipart/digest are messages by default, so the blank line after each boundary
    // ends empty part headers and the Subject line belongs to the embedded message. This gives
    // three message icons without any Content-Type of their own.
    std::string file = Write("digest", "MIME-Version: 1.0\nSubject: digest\n"
                                       "Content-Type: multipart/digest; boundary=d\n\n"
                                       "--d\n\nSubject: one\n\nA\n--d\n\nSubject: two\n\nB\n"
                                       "--d\n\nSubject: three\n\nC\n--d--\n");
    FileMsgC digest(file.c_str(), 0, -1, false);
    window->SetMessage(&digest);
    std::vector<ReadIconC*> icons = window->Contents()->Icons();
    ASSERT_EQ(icons.size(), 3u);
    std::unique_ptr<ReadWinC> nested(new ReadWinC("readWin", window->Shell(), window.get()));
    std::unique_ptr<ReadWinC> second(new ReadWinC("readWin", window->Shell(), window.get()));
    // The icons' nestedWin links say which part is open where, and navigation goes by them. Next
    // is on because the third part is free, although the second is taken; Previous is off because
    // the first part has none before it.
    icons[0]->nestedWin = nested.get();
    icons[1]->nestedWin = second.get();  // the second part is open elsewhere
    nested->SetMessage(dynamic_cast<MsgC*>(icons[0]->part->EmbeddedMsg()));
    EXPECT_TRUE(Sensitive(*nested, "*fileNextPB"));
    EXPECT_FALSE(Sensitive(*nested, "*filePrevPB"));

    // Skips the second part and lands on the third, moving the link from icon 0 to icon 2. That
    // frees the first part, so Previous becomes available and later skips the second part again on
    // the way back.
    Activate(*nested, "*fileNextPB");
    EXPECT_EQ(icons[0]->nestedWin, nullptr);
    EXPECT_EQ(icons[2]->nestedWin, nested.get());
    EXPECT_TRUE(icons[2]->IsSelected());
    StringC subject;
    nested->Msg()->GetSubject(subject);
    EXPECT_STREQ(subject.data, "three");
    EXPECT_FALSE(Sensitive(*nested, "*fileNextPB"));
    EXPECT_TRUE(Sensitive(*nested, "*filePrevPB"));
    Activate(*nested, "*filePrevPB");
    EXPECT_EQ(icons[0]->nestedWin, nested.get());
    // The links are plain pointers, so they are cleared before the two windows are destroyed; the
    // icons live on in the owner window.
    for (ReadIconC* icon : icons)
        icon->nestedWin = nullptr;
    nested.reset();
    second.reset();
}

// Save Recent names the recent folders; a shorter list takes the extra
// buttons out of the menu.  Each Save item reaches the folder it names.
TEST_F(ReadWin, SaveItemsReachTheirFolders)
{
    GeneralPrefC& general = GeneralPrefs();
    SetRecentFolders({Path("a"), Path("b"), Path("c")});
    window->Show();
    window->SetMessage(Msg(1));
    Widget recent = Find(*window, "*fileSaveRecentPD");
    WidgetList buttons = nullptr;
    Cardinal count = 0;
    // Xt returns the widget's own child list and not a copy: it must not be freed, and it is read
    // again below once the menu has changed.
    XtVaGetValues(recent, XmNchildren, &buttons, XmNnumChildren, &count, nullptr);
    ASSERT_GE(count, 3u);
    // Buttons follow the order of the recent list, so index 1 is the folder b. The window shows
    // Msg(1), whose body says "Body of message 2."
    XtCallCallbacks(buttons[1], XmNactivateCallback, nullptr);
    EXPECT_NE(Read(Path("b")).find("Body of message 2."), std::string::npos);

    // No call to the window follows, so the menu has to pick up the shorter list by itself. Spare
    // buttons are only unmanaged, which is why managed children are counted and not children.
    SetRecentFolders({Path("z")});
    XtVaGetValues(recent, XmNchildren, &buttons, XmNnumChildren, &count, nullptr);
    Cardinal managed = 0;
    for (Cardinal i = 0; i < count; ++i)
        managed += XtIsManaged(buttons[i]) ? 1 : 0;
    EXPECT_EQ(managed, 1u);

    host.defaultFolder = Path("default");
    // Setting a message after the default folder has changed brings the Save item's label up to
    // date before it is checked.
    window->SetMessage(Msg(2));
    EXPECT_EQ(ResourceText(Find(*window, "*fileSavePB"), XmNlabelString), "To: " + Path("default"));
    Activate(*window, "*fileSavePB");
    EXPECT_NE(Read(Path("default")).find("Body of message 3."), std::string::npos);

    Widget quick = XmCreatePushButton(Find(*window, "*quickPD"), const_cast<char*>("quickPB"),
                                      nullptr, 0);
    XmString label = XmStringCreateLocalized(const_cast<char*>("q"));
    // The button says where to save in two pieces: the label is the name and the user data the
    // directory, which together make the path of q in dir. The label is copied by the widget, so
    // it can be freed next; the user data is kept as a bare pointer, so dir must outlive the
    // button.
    XtVaSetValues(quick, XmNlabelString, label, XmNuserData, const_cast<char*>(dir.c_str()),
                  nullptr);
    XmStringFree(label);
    // As the main window's quick-menu builder makes its buttons.
    XtAddCallback(quick, XmNactivateCallback, ReadWinP::FolderButtonCB, window->Contents());
    XtCallCallbacks(quick, XmNactivateCallback, nullptr);
    EXPECT_NE(Read(Path("q")).find("Body of message 3."), std::string::npos);

    host.selectedFolders = {folder.get()};
    // The preference is shared by the whole process, so it is turned on for this one save and off
    // again directly after it.
    general.deleteAfterSave = true;
    Activate(*window, "*fileSaveSelPB");
    general.deleteAfterSave = false;
    // Stops the test here if nothing was saved, as back() on an empty list is undefined.
    ASSERT_FALSE(host.saves.empty());
    EXPECT_EQ(host.saves.back(), Path("box") + " (delete)");
}

}  // namespace
