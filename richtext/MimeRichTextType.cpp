// Typing: the key's text through the input method, traversal keys, Return
// splitting the line, and text put into the run at the cursor.
#include "richtext/MimeRichTextC.h"

#include "content/CharsetText.h"

#include <Xm/Xm.h>
#include <Xm/XmIm.h>
#include <X11/keysym.h>

#include <langinfo.h>
#include <vector>

namespace {

// Control bytes other than tab would end up in the copy and the outgoing
// body (a NUL cuts both short): typing drops them.
StringC Printable(const CharSpanC& text)
{
    StringC out;
    for (unsigned i = 0; i < text.length; ++i) {
        unsigned char c = static_cast<unsigned char>(text.data[i]);
        if (c == '\t' || (c >= 0x20 && c != 0x7f))
            out += text.data[i];
    }
    return out;
}

}  // namespace

void MimeRichTextC::InsertSelf(XKeyEvent* event)
{
    RichScreenP* p = priv;
    std::vector<char> buffer(1024);
    KeySym sym = 0;
    int status = 0;
    int n = XmImMbLookupString(p->area, event, buffer.data(), 1023, &sym, &status);
    if (status == XBufferOverflow && n > 0) {
        buffer.resize(static_cast<size_t>(n) + 1);
        n = XmImMbLookupString(p->area, event, buffer.data(), n, &sym, &status);
    }
    // Ctrl+Tab leaves even a text that takes tabs, forward and, with
    // Shift, back, as the widget set's multi-line texts let it.
    if ((event->state & ControlMask) && (sym == XK_Tab || sym == XK_ISO_Left_Tab)) {
        bool back = sym == XK_ISO_Left_Tab || (event->state & ShiftMask);
        XmProcessTraversal(p->area, back ? XmTRAVERSE_PREV_TAB_GROUP : XmTRAVERSE_NEXT_TAB_GROUP);
        return;
    }
    if (n <= 0) {
        // Shift+Tab comes as a keysym of its own that spells no character.
        if (sym == XK_ISO_Left_Tab)
            TypeText(CharSpanC("\t", 1), true);
        return;
    }
    // The input method writes in the locale's character set; the document
    // holds UTF-8.
    StringC typed;
    CharSpanC bytes(buffer.data(), static_cast<unsigned>(n));
    const char* codeset = nl_langinfo(CODESET);
    if (IsUtf8Name(CharSpanC(codeset)))
        typed = bytes;
    else
        AppendAsUtf8(bytes, CharSpanC(codeset), typed);
    TypeText(typed, (event->state & ShiftMask) != 0);
}

void MimeRichTextC::TypeText(const CharSpanC& text, bool shift)
{
    RichScreenP* p = priv;
    if (text.length == 0)
        return;
    char first = text.data[0];
    if ((first == '\t' && (p->tabTraverses || !p->editable)) || first == '\n' ||
        (first == '\r' && (p->singleLine || !p->editable))) {
        bool back = first == '\t' && shift;
        XmProcessTraversal(p->area, back ? XmTRAVERSE_PREV_TAB_GROUP : XmTRAVERSE_NEXT_TAB_GROUP);
        return;
    }
    if (!p->editable) {
        XBell(p->GetDisplay(), 0);
        return;
    }
    StringC chars = first == '\r' ? StringC("\r") : Printable(text);
    if (chars.length == 0)
        return;
    BeginCursorChange();
    if (p->hasSelection)
        DeleteSelection();
    TextPosC& c = p->cursor;
    if (!c.Run()->IsText()) {
        bool after = c.offset > 0;
        TextPosC at = c;
        c = p->InsertEmptyRun(RunKind::Text, after, at);
        c.offset = 0;
    }
    if (first == '\r') {
        TextLineC* old = c.line;
        TextPosC at = c;
        TextPosC fresh = p->SplitLine(at);
        c = fresh;
        if (fresh.line->HasNoText())
            fresh.line->ClearExcerpt();
        else if (old->HasNoText())
            old->ClearExcerpt();
        ReformatLines(old, fresh.line, true);
    } else {
        TextPosC at = c;
        p->InsertChars(at, chars);
        ReformatLine(c.line);
    }
    ScrollToCursor();
    p->desiredX = ScreenPosC(p->softLines, c).x;
    EndCursorChange();
    p->TextChanged();
}
