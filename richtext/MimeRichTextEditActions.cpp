// The editing actions: motion, deletion, cutting, undo, typing, styles,
// paragraph formats, indents and scrolling.  They
// are registered after the widget's base table, so these procedures are
// the ones the names resolve to.
#include "richtext/MimeRichTextC.h"

#include "richtext/RichSearchWinC.h"

namespace {

using Motion = MimeRichTextC::Motion;

// An Xt action procedure receives no client data, so the motion is a template argument:
// Move<Motion::LeftWord> and Move<Motion::FileEnd> are separate functions that the table can point
// at. Like the other actions here, it turns the widget into its object with FromArea and hands the
// work to one call. Parameters written in a translation are ignored.
template <Motion m>
void Move(Widget w, XEvent*, String*, Cardinal*)
{
    // A null from FromArea makes the action a no-op instead of an error, and the other actions
    // keep to the same rule.
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->MoveCursor(m);
}

// Shares the Motion values with Move, but the table offers it for characters, words and the two
// line ends, so no action name deletes by line up or down or to a file end.
template <Motion m>
void Delete(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->DeleteMotion(m);
}

void Cut(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->CutSelection();
}

// Kept apart from Cut because it calls a different member, the one that is to leave the clipboard
// alone.
void DeleteSelectionAction(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->DeleteSelectionKeepingClipboard();
}

void UndoAction(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->Undo();
}

// Unlike the other actions this one needs the event itself, as the text to insert comes from the
// key.
void InsertSelfAction(Widget w, XEvent* event, String*, Cardinal*)
{
    MimeRichTextC* t = MimeRichTextC::FromArea(w);
    // XEvent is a union, and xkey is meaningful only for the two key event types. A translation
    // could bind this action to a button, or a caller could pass no event, and both are dropped
    // here. InsertSelf gets a pointer into the caller's event, not a copy.
    if (t && event && (event->type == KeyPress || event->type == KeyRelease))
        t->InsertSelf(&event->xkey);
}

// The letter goes unchanged to ChangeStyle, and the table alone ties it to an action name. Each
// code family has its own alphabet: 'a' is plain here, flush left in Justify and left margin in
// for Margin, and the compiler cannot catch a mix-up.
template <char code>
void Style(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->ChangeStyle(code);
}

// Codes 'a' to 'e' choose an alignment or no fill, while 'f' and 'g' take the excerpt level up and
// down through the same member.
template <char code>
void Justify(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->ChangeJustify(code);
}

// Codes 'a' and 'b' move the left margin in and out, 'c' and 'd' the right one.
template <char code>
void Margin(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->ChangeMargin(code);
}

using ScrollStep = MimeRichTextC::ScrollStep;

template <ScrollStep step>
void Scroll(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        t->ScrollBy(step);
}

void Search(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = MimeRichTextC::FromArea(w))
        RichSearchWinC::Open(t);
}

// The strings are the names translation tables use, so renaming one breaks the bindings that
// mention it. The const_cast is there because XtActionsRec declares its name as a plain char
// pointer; the literals must not be written to.
XtActionsRec editActions[] = {
    {const_cast<char*>("MimeRichTextC-move-left-char"), Move<Motion::LeftChar>},
    {const_cast<char*>("MimeRichTextC-move-right-char"), Move<Motion::RightChar>},
    {const_cast<char*>("MimeRichTextC-move-left-word"), Move<Motion::LeftWord>},
    {const_cast<char*>("MimeRichTextC-move-right-word"), Move<Motion::RightWord>},
    {const_cast<char*>("MimeRichTextC-move-line-beg"), Move<Motion::LineBeg>},
    {const_cast<char*>("MimeRichTextC-move-line-end"), Move<Motion::LineEnd>},
    {const_cast<char*>("MimeRichTextC-move-up-line"), Move<Motion::UpLine>},
    {const_cast<char*>("MimeRichTextC-move-down-line"), Move<Motion::DownLine>},
    {const_cast<char*>("MimeRichTextC-move-up-para"), Move<Motion::UpLine>},
    {const_cast<char*>("MimeRichTextC-move-down-para"), Move<Motion::DownLine>},
    {const_cast<char*>("MimeRichTextC-move-file-beg"), Move<Motion::FileBeg>},
    {const_cast<char*>("MimeRichTextC-move-file-end"), Move<Motion::FileEnd>},
    {const_cast<char*>("MimeRichTextC-delete-left-char"), Delete<Motion::LeftChar>},
    {const_cast<char*>("MimeRichTextC-delete-right-char"), Delete<Motion::RightChar>},
    {const_cast<char*>("MimeRichTextC-delete-left-word"), Delete<Motion::LeftWord>},
    {const_cast<char*>("MimeRichTextC-delete-right-word"), Delete<Motion::RightWord>},
    {const_cast<char*>("MimeRichTextC-delete-line-beg"), Delete<Motion::LineBeg>},
    {const_cast<char*>("MimeRichTextC-delete-line-end"), Delete<Motion::LineEnd>},
    {const_cast<char*>("MimeRichTextC-cut-selection"), Cut},
    {const_cast<char*>("MimeRichTextC-delete-selection"), DeleteSelectionAction},
    {const_cast<char*>("MimeRichTextC-undo"), UndoAction},
    {const_cast<char*>("MimeRichTextC-insert-self"), InsertSelfAction},
    {const_cast<char*>("MimeRichTextC-search"), Search},
    {const_cast<char*>("MimeRichTextC-plain"), Style<'a'>},
    {const_cast<char*>("MimeRichTextC-bold"), Style<'b'>},
    {const_cast<char*>("MimeRichTextC-italic"), Style<'c'>},
    {const_cast<char*>("MimeRichTextC-fixed"), Style<'d'>},
    {const_cast<char*>("MimeRichTextC-smaller"), Style<'e'>},
    {const_cast<char*>("MimeRichTextC-bigger"), Style<'f'>},
    {const_cast<char*>("MimeRichTextC-underline"), Style<'g'>},
    {const_cast<char*>("MimeRichTextC-flush-left"), Justify<'a'>},
    {const_cast<char*>("MimeRichTextC-flush-right"), Justify<'b'>},
    {const_cast<char*>("MimeRichTextC-flush-both"), Justify<'c'>},
    {const_cast<char*>("MimeRichTextC-center"), Justify<'d'>},
    {const_cast<char*>("MimeRichTextC-no-fill"), Justify<'e'>},
    {const_cast<char*>("MimeRichTextC-excerpt-more"), Justify<'f'>},
    {const_cast<char*>("MimeRichTextC-excerpt-less"), Justify<'g'>},
    {const_cast<char*>("MimeRichTextC-left-margin-in"), Margin<'a'>},
    {const_cast<char*>("MimeRichTextC-left-margin-out"), Margin<'b'>},
    {const_cast<char*>("MimeRichTextC-right-margin-in"), Margin<'c'>},
    {const_cast<char*>("MimeRichTextC-right-margin-out"), Margin<'d'>},
    {const_cast<char*>("MimeRichTextC-scroll-up-line"), Scroll<ScrollStep::UpLine>},
    {const_cast<char*>("MimeRichTextC-scroll-up-page"), Scroll<ScrollStep::UpPage>},
    {const_cast<char*>("MimeRichTextC-scroll-down-line"), Scroll<ScrollStep::DownLine>},
    {const_cast<char*>("MimeRichTextC-scroll-down-page"), Scroll<ScrollStep::DownPage>},
    {const_cast<char*>("MimeRichTextC-scroll-top"), Scroll<ScrollStep::Top>},
    {const_cast<char*>("MimeRichTextC-scroll-bottom"), Scroll<ScrollStep::Bottom>},
};

}  // namespace

void MimeRichTextC::AddEditActions(XtAppContext app)
{
    // XtNumber divides the array's size by that of one entry, so it needs the array itself and
    // would miscount through a pointer. Registration holds for this application context only.
    XtAppAddActions(app, editActions, XtNumber(editActions));
}
