// The widget's 72 actions, registered once per program.  Each finds its
// widget in the registry of live widgets by the drawing area it fired on.
// This file holds the few that only redraw or do nothing; the selection
// and pointer actions and the editing actions register their own tables.
#include "richtext/MimeRichTextC.h"

namespace {

MimeRichTextC* Target(Widget w)
{
    return MimeRichTextC::FromArea(w);
}

void Refresh(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = Target(w))
        t->DrawScreen();
}

// The line-to actions only redraw the cursor.
void CursorOnly(Widget w, XEvent*, String*, Cardinal*)
{
    if (MimeRichTextC* t = Target(w)) {
        t->BeginCursorChange();
        t->EndCursorChange();
    }
}

// The copy happens when a selection is completed.
void Nothing(Widget, XEvent*, String*, Cardinal*)
{
}

XtActionsRec builtActions[] = {
    {const_cast<char*>("MimeRichTextC-refresh"), Refresh},
    {const_cast<char*>("MimeRichTextC-line-to-top"), CursorOnly},
    {const_cast<char*>("MimeRichTextC-line-to-center"), CursorOnly},
    {const_cast<char*>("MimeRichTextC-line-to-bottom"), CursorOnly},
    {const_cast<char*>("MimeRichTextC-ignore"), Nothing},
    {const_cast<char*>("MimeRichTextC-copy-selection"), Nothing},
};

}  // namespace

void MimeRichTextC::RegisterActions(XtAppContext app)
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    XtAppAddActions(app, builtActions, XtNumber(builtActions));
    RegisterSelectionActions(app);
    AddEditActions(app);
}
