// The selection, paste, post-menu and follow-url actions.  They are added
// after the widget's first table, so they take the place of its stubs.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "richtext/RichGraphicC.h"

namespace {

// Connects named Xt actions to the text object's own selection, paste, menu and link methods. Xt
// passes only the widget, so each function looks up its object with FromArea and does nothing when
// there is none. Where the button or motion part of the event is used, the event's type is tested
// first, because XEvent is a union and a translation can bind an action to any kind of event.
// RegisterSelectionActions installs the table that gives these functions their names.
void Paste(Widget w, XEvent* event, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->Paste(event);
}

void SelectBegin(Widget w, XEvent* event, String*, Cardinal*)
{
    MimeRichTextC* t = MimeRichTextC::FromArea(w);
    // Releases are accepted as well as presses, so a translation may bind the action to either.
    if (t && (event->type == ButtonPress || event->type == ButtonRelease))
        t->SelectBegin(event);
}

void SelectMotion(Widget w, XEvent* event, String*, Cardinal*)
{
    MimeRichTextC* t = MimeRichTextC::FromArea(w);
    if (t && event->type == MotionNotify)
        t->SelectMotion(event);
}

void SelectExtend(Widget w, XEvent* event, String*, Cardinal*)
{
    MimeRichTextC* t = MimeRichTextC::FromArea(w);
    if (!t)
        return;
    // A drag with Shift held reports its place like a press.
    if (event->type == MotionNotify) {
        // Works on a copy, so the event Xt passed in is not altered. The copy's type stays
        // MotionNotify; only the position and time are set through the button view.
        XEvent press = *event;
        press.xbutton.x = event->xmotion.x;
        press.xbutton.y = event->xmotion.y;
        press.xbutton.time = event->xmotion.time;
        t->SelectExtend(&press);
    } else if (event->type == ButtonPress || event->type == ButtonRelease) {
        t->SelectExtend(event);
    }
}

void SelectEnd(Widget w, XEvent* event, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->SelectEnd(w, event);
}

void PostMenu(Widget w, XEvent* event, String*, Cardinal*)
{
    MimeRichTextC* t = MimeRichTextC::FromArea(w);
    if (!t || (event->type != ButtonPress && event->type != ButtonRelease))
        return;
    // The menu belongs to the graphic under the pointer; elsewhere the action only leaves a trace.
    if (RichGraphicC* g = t->GraphicAt(event->xbutton.x, event->xbutton.y)) {
        Trace(1, "Post menu in graphic");
        g->PostMenu(&event->xbutton);
    } else {
        Trace(1, "Post menu");
    }
}

void FollowUrl(Widget w, XEvent* event, String*, Cardinal*)
{
    MimeRichTextC* t = MimeRichTextC::FromArea(w);
    if (t && (event->type == ButtonPress || event->type == ButtonRelease))
        t->FollowUrl(event);
}

// An Xt action receives no client data, so the target is a template argument: each table entry
// names its own instance, such as KeySelect<KeyTarget::LeftWord>.
template <KeyTarget K>
void KeySelect(Widget w, XEvent* event, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->KeySelect(K, event);
}

// Translation tables refer to these actions by string, so renaming an entry breaks the bindings
// that use the old name.
XtActionsRec selectionActions[] = {
    {const_cast<char*>("MimeRichTextC-paste"), Paste},
    {const_cast<char*>("MimeRichTextC-select-begin"), SelectBegin},
    {const_cast<char*>("MimeRichTextC-select-motion"), SelectMotion},
    {const_cast<char*>("MimeRichTextC-select-extend"), SelectExtend},
    {const_cast<char*>("MimeRichTextC-select-end"), SelectEnd},
    {const_cast<char*>("MimeRichTextC-post-menu"), PostMenu},
    {const_cast<char*>("MimeRichTextC-follow-url"), FollowUrl},
    {const_cast<char*>("MimeRichTextC-select-left-char"), KeySelect<KeyTarget::LeftChar>},
    {const_cast<char*>("MimeRichTextC-select-right-char"), KeySelect<KeyTarget::RightChar>},
    {const_cast<char*>("MimeRichTextC-select-left-word"), KeySelect<KeyTarget::LeftWord>},
    {const_cast<char*>("MimeRichTextC-select-right-word"), KeySelect<KeyTarget::RightWord>},
    {const_cast<char*>("MimeRichTextC-select-line-beg"), KeySelect<KeyTarget::LineBeg>},
    {const_cast<char*>("MimeRichTextC-select-line-end"), KeySelect<KeyTarget::LineEnd>},
    {const_cast<char*>("MimeRichTextC-select-up-line"), KeySelect<KeyTarget::Up>},
    {const_cast<char*>("MimeRichTextC-select-down-line"), KeySelect<KeyTarget::Down>},
    {const_cast<char*>("MimeRichTextC-select-up-para"), KeySelect<KeyTarget::Up>},
    {const_cast<char*>("MimeRichTextC-select-down-para"), KeySelect<KeyTarget::Down>},
    {const_cast<char*>("MimeRichTextC-select-file-beg"), KeySelect<KeyTarget::FileBeg>},
    {const_cast<char*>("MimeRichTextC-select-file-end"), KeySelect<KeyTarget::FileEnd>},
};

}  // namespace

void MimeRichTextC::RegisterSelectionActions(XtAppContext app)
{
    XtAppAddActions(app, selectionActions, XtNumber(selectionActions));
}
