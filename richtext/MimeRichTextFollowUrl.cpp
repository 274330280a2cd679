// Follow-url: the selection or the recognised URL under the pointer goes
// to the user's web browser, an x-link run to the link callbacks.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "proc/ExecuteCommand.h"
#include "richtext/BrowserCommand.h"
#include "richtext/RichWriterC.h"

#include <utility>

// Turns a click into something to open. A click within the selection, ends included, takes the
// selected plain text; otherwise the run under the pointer decides. A run with font 'q' supplies
// its own text, while a linked run goes to the link callbacks and ends there. Other runs ring the
// bell. The event is read as a button event, so it must be one.
void MimeRichTextC::FollowUrl(XEvent* event)
{
    RichScreenP* p = priv;
    Trace(1, "Follow URL");
    TextPosC t = PosAtPoint(event->xbutton.x, event->xbutton.y);
    TextPosC a = p->selectionBegin;
    TextPosC b = p->selectionEnd;
    StringC url;
    if (p->hasSelection && !t.IsNowhere() && !a.IsNowhere() && !b.IsNowhere()) {
        if (b < a)
            std::swap(a, b);
        if (!(t < a) && !(b < t))
            RichWriterC(*p).GetSelection(url, RichForm::Plain);
    }
    if (!url.length) {
        TextRunC* run = t.Run();
        if (!run || run->IsEmptyText() || (!run->IsText() && !run->graphic)) {
            XBell(p->GetDisplay(), 0);
            return;
        }
        if (run->IsText() && run->state->HasFont('q')) {
            url = run->text.Chars();
        } else if (run->state->link) {
            // The callbacks get the address of a local string, valid only until they return.
            StringC link(*run->state->link);
            CallCallbacks(p->linkCallbacks, &link);
            return;
        } else {
            XBell(p->GetDisplay(), 0);
            return;
        }
    }
    StringC command;
    if (!BrowserCommand(p->webBrowserCommand, url, command)) {
        XBell(p->GetDisplay(), 0);
        return;
    }
    Trace(1, "Executing command: %s", command.data);
    p->BusyCursor(true);
    ExecuteCommand(command.data);
    p->BusyCursor(false);
}
