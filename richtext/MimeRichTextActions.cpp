// The widget's 72 actions, registered once per program.  Each finds its
// widget in the registry of live widgets by the drawing area it fired on.
// The editing, style, selection and pointer actions that are not built
// yet ring the bell.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"

#include <vector>

namespace {

MimeRichTextC* Target(Widget w)
{
    return MimeRichTextC::FromArea(w);
}

void Bell(Widget w, XEvent*, String*, Cardinal*)
{
    if (Target(w))
        XBell(XtDisplay(w), 0);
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
        t->HideCursor();
        t->ShowCursor();
    }
}

// The copy happens when a selection is completed.
void Nothing(Widget, XEvent*, String*, Cardinal*)
{
}

const char* const bellActions[] = {
    "bigger", "bold", "center", "cut-selection", "delete-left-char", "delete-left-word",
    "delete-line-beg", "delete-line-end", "delete-right-char", "delete-right-word", "delete-selection",
    "excerpt-less", "excerpt-more", "fixed", "flush-both", "flush-left", "flush-right", "follow-url",
    "insert-self", "italic", "left-margin-in", "left-margin-out", "move-down-line", "move-down-para",
    "move-file-beg", "move-file-end", "move-left-char", "move-left-word", "move-line-beg",
    "move-line-end", "move-right-char", "move-right-word", "move-up-line", "move-up-para", "no-fill",
    "paste", "plain", "post-menu", "right-margin-in", "right-margin-out", "scroll-bottom",
    "scroll-down-line", "scroll-down-page", "scroll-top", "scroll-up-line", "scroll-up-page", "search",
    "select-begin", "select-down-line", "select-down-para", "select-end", "select-extend",
    "select-file-beg", "select-file-end", "select-left-char", "select-left-word", "select-line-beg",
    "select-line-end", "select-motion", "select-right-char", "select-right-word", "select-up-line",
    "select-up-para", "smaller", "underline", "undo"};

const struct {
    const char* name;
    XtActionProc proc;
} builtActions[] = {{"refresh", Refresh},         {"line-to-top", CursorOnly}, {"line-to-center", CursorOnly},
                    {"line-to-bottom", CursorOnly}, {"ignore", Nothing},     {"copy-selection", Nothing}};

}  // namespace

void MimeRichTextC::RegisterActions(XtAppContext app)
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    static std::vector<StringC> names;
    std::vector<XtActionsRec> recs;
    for (const char* n : bellActions)
        names.push_back(StringC("MimeRichTextC-") + n);
    for (const auto& b : builtActions)
        names.push_back(StringC("MimeRichTextC-") + b.name);
    size_t i = 0;
    for (; i < sizeof bellActions / sizeof bellActions[0]; ++i)
        recs.push_back({names[i].data, Bell});
    for (const auto& b : builtActions)
        recs.push_back({names[i++].data, b.proc});
    XtAppAddActions(app, recs.data(), static_cast<Cardinal>(recs.size()));
    RegisterSelectionActions(app);
    AddEditActions(app);
}
