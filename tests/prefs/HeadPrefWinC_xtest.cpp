// The header display dialog on a real display: the record's lists at the
// first pop-up, moves by arrow, by typing and by drop (a name is never on
// both lists, and typed and dropped names pass one check), Apply read back
// from the resource file and shown in the open reading windows, and Done
// that changes nothing.
#include <gtest/gtest.h>

// Before X's headers, whose macros (None, Status) would meet its names.
#include "mailstore/MsgC.h"
#include "mailstore/FileMsgC.h"

#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "prefs/HeadPrefC.h"
#include "prefdialogs/HeadPrefWinC.h"
#include "prefdialogs/OpenWindowsHostC.h"
#include "prefdialogs/PrefDialogsC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/PointerDrag.h"
#include "tests/support/PrefFileTest.h"
#include "tests/support/Screenshot.h"
#include "toolkit/ListBoxC.h"
#include "windows/ReadWinC.h"
#include "windows/ReadWinP.h"

#include <X11/Xutil.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Message texts in the order the queries came up. SetUp clears them, and a test clears them again
// before a step whose messages it counts.
std::vector<std::string> errors;

// Answers a query in place of the user: it keeps the message text and returns OK at once, so no
// test waits for a click.
int RecordError(Widget dialog, void*)
{
    errors.push_back(ResourceText(dialog, XmNmessageString));
    return QUERY_OK;
}

// Tells the dialog which reading windows are open. It installs itself when constructed and puts
// the previous host back when destroyed, so such hosts must be destroyed in the reverse order of
// their making.
class WindowsHost : public OpenWindowsHostC {
public:
    WindowsHost() : previous(SetOpenWindowsHost(this)) {}
    ~WindowsHost() override { SetOpenWindowsHost(previous); }
    std::vector<ReadWinC*> ReadWindows() override { return windows; }
    Widget MainShell() override { return vekApp->AppShell(); }

    // Plain pointers, not owned; the fixture's readWins owns the windows, so this list has to be
    // emptied before they are deleted.
    std::vector<ReadWinC*> windows;

private:
    OpenWindowsHostC* previous;
};

// Joins the names in the order the box holds them, so a comparison with the result checks the
// sorting as well as the contents.
std::string Items(const ListBoxC& box)
{
    StringListC items;
    box.Items(items);
    return Join(items);
}

bool Holds(const ListBoxC& box, const char* name)
{
    StringListC items;
    box.Items(items);
    return items.Includes(name);
}

// The screen point of the middle of an item (position 0: of the list).
PointC PointOfItem(Widget list, int position)
{
    // For position 0 the origin stays 0,0 and the size is that of the whole list. An item at 2,20
    // that is 100 wide and 16 high gives 52,28 in the list, which XtTranslateCoords then turns
    // into root coordinates for the fake pointer events.
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    if (position > 0) {
        XmListPosToBounds(list, position, &x, &y, &width, &height);
    } else {
        XtVaGetValues(list, XmNwidth, &width, XmNheight, &height, nullptr);
    }
    Position rootX = 0, rootY = 0;
    XtTranslateCoords(list, static_cast<Position>(x + width / 2),
                      static_cast<Position>(y + height / 2), &rootX, &rootY);
    return {rootX, rootY};
}

// XtIsSensitive takes the ancestors into account too, so an arrow inside an insensitive parent
// counts as insensitive.
bool Sensitive(Widget w)
{
    return XtIsSensitive(w);
}

class HeadPrefWinTest : public PrefFileTest {
protected:
    void SetUp() override
    {
        PrefFileTest::SetUp();
        StartApp({}, AppDefaultLines());
        record = std::make_unique<HeadPrefC>();
        errors.clear();
        // The responder is global to the program, not part of the fixture, so TearDown has to take
        // it out again.
        SetQueryResponder(RecordError, nullptr);
    }
    void TearDown() override
    {
        SetQueryResponder(nullptr, nullptr);
        // The dialogs go first, while the record and windows they work on still exist. The host's
        // pointers are cleared before the windows are deleted, and the windows go before the
        // messages they show.
        dialogs.reset();
        windows.windows.clear();
        readWins.clear();
        messages.clear();
        record.reset();
        PrefFileTest::TearDown();
    }
    HeadPrefWinC& Open()
    {
        // Made on the first call and then kept, so a second Open in the same test shows the same
        // dialog object with whatever state it still has.
        if (!dialogs)
            dialogs = std::make_unique<PrefDialogsC>();
        record->Edit(vekApp->AppShell());
        Settle();
        return *static_cast<HeadPrefWinC*>(dialogs->Dialog(PrefDialog::Header));
    }
    // Selects the item as a click would, with the box's notices.
    static void Select(ListBoxC& box, const char* name)
    {
        XmString item = XmStringCreateLocalized(XtText(name));
        int position = XmListItemPos(box.ItemList(), item);
        // Freed before the check, because a failing ASSERT returns from here at once.
        // XmListItemPos counts from 1 and gives 0 for an item that is not in the list.
        XmStringFree(item);
        ASSERT_GT(position, 0) << name;
        // True makes the list run its selection callbacks, without which the arrows would not
        // learn of the selection.
        XmListSelectPos(box.ItemList(), position, True);
    }
    static void TypeAndAdd(ListBoxC& box, const char* text)
    {
        // The button's callbacks are called directly with no call data, so adding runs without a
        // real press or a pointer position.
        XmTextFieldSetString(box.ItemText(), XtText(text));
        XtCallCallbacks(box.AddButton(), XmNactivateCallback, nullptr);
    }
    // A drop of the lines on the box, as the drag delivers them.
    static void Drop(ListBoxC& box, const std::string& text)
    {
        // Xlib wants a writable char pointer, so the text is copied into a string of its own.
        std::string copy = text;
        char* texts[] = {&copy[0]};
        XTextProperty property{};
        ASSERT_EQ(
            XmbTextListToTextProperty(vekApp->display, texts, 1, XCompoundTextStyle, &property),
            Success);
        // Xt delivers a selection value in storage that is released with XtFree, while Xlib's
        // buffer needs XFree. The bytes are therefore copied over before the property is released.
        char* value = XtMalloc(property.nitems + 1);
        std::memcpy(value, property.value, property.nitems);
        XFree(property.value);
        Atom type = property.encoding;
        unsigned long length = property.nitems;
        int format = property.format;
        // The arguments are those of an Xt selection callback. The box's form is passed both as
        // the widget and as the client data, and the selection itself is null.
        HeadPrefWinC::TransferText(box.Form(), box.Form(), nullptr, &type, value, &length, &format);
        Settle();
    }
    ReadWinC* ReadingWindow(bool shown)
    {
        // The files are named msg0, msg1 and so on by the number of messages so far. From and
        // Subject are displayed by default, Received is ignored by default and X-Mailer is on
        // neither list, so the text shows which list governs.
        std::string file = Write("msg" + std::to_string(messages.size()),
                                 "From: a@example.org\nSubject: hi\nX-Mailer: mua 1\n"
                                 "Received: by x\n\nbody\n");
        messages.emplace_back(new FileMsgC(file.c_str(), 0, -1, false));
        readWins.emplace_back(new ReadWinC("readWin", vekApp->AppShell()));
        ReadWinC* window = readWins.back().get();
        if (shown)
            window->Show();
        // A hidden window gets its message as well, so it has header text that a later Apply could
        // change.
        window->SetMessage(messages.back().get());
        windows.windows.push_back(window);
        Settle();
        return window;
    }
    // Reads the header pane and not the message, so the result is what the last filtering left on
    // view.
    static std::string Headers(ReadWinC* window)
    {
        StringC text;
        window->Contents()->headText->GetString(text, RichForm::Plain);
        return Str(text);
    }

    WindowsHost windows;
    std::unique_ptr<HeadPrefC> record;
    std::unique_ptr<PrefDialogsC> dialogs;
    // Declared before readWins, so that even without TearDown the messages would outlive the
    // windows that show them.
    std::vector<std::unique_ptr<FileMsgC>> messages;
    std::vector<std::unique_ptr<ReadWinC>> readWins;
};

// The default ignored names, sorted and joined as Items() returns them. Mailer is among them but
// X-Mailer is not.
const char* const defaultIgnored =
    "Bcc,Comments,Content-Length,Content-Transfer-Encoding,Content-Type,Encrypted,In-Reply-To,"
    "Keywords,Mailer,Message-Id,Mime-Version,Received,References,Reply-To,Resent-Bcc,Resent-Cc,"
    "Resent-Date,Resent-From,Resent-Message-Id,Resent-Reply-To,Resent-Sender,Resent-To,"
    "Return-Path,Sender,Status";

TEST_F(HeadPrefWinTest, ArrowMovesAndApplyReadBackFromTheResourceFile)
{
    ReadWinC* shown = ReadingWindow(true);
    ReadWinC* hidden = ReadingWindow(false);
    EXPECT_EQ(Headers(shown), "From: a@example.org\nSubject: hi");
    HeadPrefWinC& win = Open();
    EXPECT_EQ(Items(win.DisplayedBox()), "Cc,Date,From,Subject,To") << "sorted";
    EXPECT_EQ(Items(win.IgnoredBox()), defaultIgnored);
    EXPECT_TRUE(XmToggleButtonGetState(win.DisplayToggle()));
    EXPECT_FALSE(Sensitive(win.ToIgnoredArrow()));
    EXPECT_FALSE(Sensitive(win.ToDisplayedArrow()));
    EXPECT_FALSE(XtIsManaged(win.DisplayedBox().ReplaceButton()));
    SaveScreenshot("headerWin");

    Select(win.DisplayedBox(), "Subject");
    // The second selection adds to the first: one press of the arrow then moves both Subject and
    // Cc.
    Select(win.DisplayedBox(), "Cc");
    EXPECT_TRUE(Sensitive(win.ToIgnoredArrow()));
    XtCallCallbacks(win.ToIgnoredArrow(), XmNactivateCallback, nullptr);
    // The moved names took the selection with them, so the arrow has nothing left to move.
    EXPECT_FALSE(Sensitive(win.ToIgnoredArrow()));
    EXPECT_EQ(Items(win.DisplayedBox()), "Date,From,To");
    Select(win.IgnoredBox(), "Received");
    XtCallCallbacks(win.ToDisplayedArrow(), XmNactivateCallback, nullptr);
    EXPECT_EQ(Items(win.DisplayedBox()), "Date,From,Received,To");
    XmToggleButtonSetState(win.IgnoreToggle(), True, True);
    // The record still has its own unsorted order. After Apply it takes over the order of the box,
    // as the reread list shows.
    EXPECT_EQ(Join(record->displayedHeaders), "From,Date,To,Cc,Subject") << "not applied yet";

    EXPECT_TRUE(win.Apply());
    Settle();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(record->useDisplayedHeaders);
    // The ignored list governs now: X-Mailer appears because it is on neither list, and Received
    // because it was moved off the ignored one.
    EXPECT_EQ(Headers(shown), "From: a@example.org\nX-Mailer: mua 1\nReceived: by x")
        << "Subject is ignored now";
    EXPECT_EQ(Headers(hidden), "From: a@example.org\nSubject: hi") << "a hidden window waits";

    // Replaces the database with the contents of the resource file, so the new record can only see
    // what Apply wrote there.
    host.Reset(XrmGetFileDatabase(rc.c_str()));
    HeadPrefC reread;
    EXPECT_EQ(Join(reread.displayedHeaders), "Date,From,Received,To");
    EXPECT_TRUE(reread.ignoredHeaders.Includes("Subject"));
    EXPECT_TRUE(reread.ignoredHeaders.Includes("Cc"));
    EXPECT_FALSE(reread.ignoredHeaders.Includes("Received"));
    EXPECT_FALSE(reread.useDisplayedHeaders);
}

TEST_F(HeadPrefWinTest, TypedAndDroppedNamesPassOneCheck)
{
    const char* const refused = "Headers may not contain whitespace or a ':'";
    struct TypedC {
        const char* text;
        const char* added;  // null: refused
    };
    // Blanks around the name and one colon at its end are taken off before the check. A blank or
    // colon inside refuses the name, and so does a lone colon, which leaves no name.
    const TypedC typed[] = {
        {"Reply-To:", "Reply-To"}, {" \tX-Face\n", "X-Face"}, {"X Mailer", nullptr},
        {"X:Mailer", nullptr},     {"Subject: hi", nullptr},  {":", nullptr},
    };
    HeadPrefWinC& win = Open();
    for (const TypedC& c : typed) {
        SCOPED_TRACE(c.text);
        errors.clear();
        std::string before = Items(win.DisplayedBox());
        TypeAndAdd(win.DisplayedBox(), c.text);
        if (c.added) {
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(Holds(win.DisplayedBox(), c.added));
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{refused});
            EXPECT_EQ(Items(win.DisplayedBox()), before);
        }
    }
    EXPECT_FALSE(Holds(win.IgnoredBox(), "Reply-To")) << "an added name leaves the other list";

    errors.clear();
    // Cc is displayed already and must not appear twice; Bcc comes over from the ignored list.
    Drop(win.DisplayedBox(), "Cc\nBcc\n");
    EXPECT_TRUE(errors.empty());
    // The lines are checked one by one: the first is refused, yet X-Face and Cc after it still
    // move. X-Face was put on the displayed list by the typed cases above, so it has to leave that
    // list.
    Drop(win.IgnoredBox(), "Subject: hi\n X-Face: \nCc");
    EXPECT_EQ(errors, std::vector<std::string>{refused}) << "told once for the drop";
    EXPECT_EQ(Items(win.DisplayedBox()), "Bcc,Date,From,Reply-To,Subject,To");
    for (const char* name : {"Cc", "X-Face"})
        EXPECT_TRUE(Holds(win.IgnoredBox(), name)) << name;
    for (const char* name : {"Subject", "Bcc", "Subject: hi"})
        EXPECT_FALSE(Holds(win.IgnoredBox(), name)) << name;
}

// The list boxes are the drop sites: a name dragged out of one list with
// the pointer lands on the other (a Motif list offers compound text second,
// after its compound string).
TEST_F(HeadPrefWinTest, ANameDraggedOntoTheOtherListMovesThere)
{
    HeadPrefWinC& win = Open();
    Widget from = win.DisplayedBox().ItemList();
    // The box is sorted, so item 1 is Cc. The target is the middle of the other list, as the
    // sorted box does not depend on where in it the name lands.
    PointC start = PointOfItem(from, 1);
    PointC end = PointOfItem(win.IgnoredBox().ItemList(), 0);
    // The pointer is put on the item and the events are handled before the drag starts there.
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(vekApp->display, -1, start.x, start.y, 0);
    Settle();
    ASSERT_TRUE(DragAlong(from, StraightPath(start, end), false, [] { Settle(); }));
    EXPECT_EQ(Items(win.DisplayedBox()), "Date,From,Subject,To");
    EXPECT_TRUE(Holds(win.IgnoredBox(), "Cc"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(HeadPrefWinTest, DoneChangesNothingAndTheDialogKeepsItsState)
{
    HeadPrefWinC& win = Open();
    Select(win.DisplayedBox(), "To");
    XtCallCallbacks(win.ToIgnoredArrow(), XmNactivateCallback, nullptr);
    XtCallCallbacks(win.DoneButton(), XmNactivateCallback, nullptr);
    EXPECT_FALSE(win.IsShown());
    EXPECT_EQ(Join(record->displayedHeaders), "From,Date,To,Cc,Subject");
    // Neither the resource file nor the database has received the list; the move existed in the
    // boxes alone.
    EXPECT_EQ(Read(rc), "");
    EXPECT_EQ(host.Value("displayedHeaders"), "(none)");

    // Opening calls Edit on the unchanged record again, yet To is still in the ignored box: the
    // dialog keeps moves that were not applied.
    EXPECT_EQ(&Open(), &win);
    EXPECT_EQ(Items(win.DisplayedBox()), "Cc,Date,From,Subject") << "not loaded again";
    EXPECT_TRUE(Holds(win.IgnoredBox(), "To"));
}

}  // namespace
