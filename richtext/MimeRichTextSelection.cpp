// Owning PRIMARY and copying to the clipboard: a completed selection is
// claimed and copied in its plain and enriched forms; other clients get it
// as UTF8_STRING, as STRING, TEXT or COMPOUND_TEXT in Latin-1, or as
// MimeEnrichedText.
#include "richtext/MimeRichTextC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "foundation/Utf8Text.h"
#include "richtext/RichWriterC.h"

#include <Xm/CutPaste.h>
#include <Xm/Xm.h>
#include <X11/Xatom.h>
#include <X11/Xmu/StdSel.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A locked clipboard is usually free again within milliseconds; a program
// that holds it longer than about a second gets a report instead of a
// frozen window.
constexpr int lockTries = 50;
// In microseconds: 50 tries of 20 ms make one second, counted afresh for each call of
// WhileUnlocked.
constexpr useconds_t lockPause = 20000;

// Repeats a Motif clipboard call until it answers something other than ClipboardLocked. True
// therefore means only that the lock was passed, not that the call succeeded; a caller that cares
// must keep the status itself, as ReadClipboard does.
template <typename Call>
bool WhileUnlocked(Call call)
{
    for (int i = 0; i < lockTries; ++i) {
        if (call() != ClipboardLocked)
            return true;
        // Sleeps in the calling thread, so no X events are handled during the wait.
        usleep(lockPause);
    }
    ReportMessage("The clipboard stays locked by another program: nothing was copied or pasted.",
                  WARNING_MESSAGE);
    return false;
}

// Made once by RegisterFormats and kept for later copies; a non-null value also marks the formats
// as registered.
XmString itemLabel = nullptr;

void RegisterFormats(Display* d)
{
    if (itemLabel)
        return;
    itemLabel = XmStringCreateLocalized(const_cast<char*>("MimeRichTextSelection"));
    // The 8 is the format's unit in bits: the data are bytes, so no byte order needs adjusting.
    WhileUnlocked([d] { return XmClipboardRegisterFormat(d, const_cast<char*>("STRING"), 8); });
    WhileUnlocked(
        [d] { return XmClipboardRegisterFormat(d, const_cast<char*>("UTF8_STRING"), 8); });
    WhileUnlocked(
        [d] { return XmClipboardRegisterFormat(d, const_cast<char*>("MimeEnrichedText"), 8); });
}

void CopyFormat(Display* d, Window win, long item, const char* format, const StringC& text)
{
    // The text alone: the clipboard hands these bytes to other programs as
    // they are, and a terminating NUL would end up in what they paste.
    std::string copy(text.data ? text.data : "", text.length);
    // A format that fails to copy does not stop the others, since the result is not passed back.
    WhileUnlocked([&] {
        return XmClipboardCopy(d, win, item, const_cast<char*>(format), &copy[0], copy.size(), 0,
                               nullptr);
    });
}

}  // namespace

Atom MimeRichTextC::EnrichedAtom(Display* d)
{
    // False makes the server create the atom if it does not exist yet, so the result can be
    // compared with targets at once.
    return XInternAtom(d, "MimeEnrichedText", False);
}

Atom MimeRichTextC::Utf8Atom(Display* d)
{
    return XInternAtom(d, "UTF8_STRING", False);
}

void MimeRichTextC::OwnSelection()
{
    RichScreenP* p = priv;
    if (!p->hasSelection || !p->area || !XtIsRealized(p->area))
        return;
    Display* d = p->GetDisplay();
    Window win = XtWindow(p->area);
    // Ownership is claimed only if this window does not hold PRIMARY already. No done procedure is
    // given, which leaves Xt to free each converted value.
    bool owned = XGetSelectionOwner(d, XA_PRIMARY) == win ||
                 XtOwnSelection(p->area, XA_PRIMARY, p->sel.lastEventTime, ConvertSelection,
                                LoseSelection, nullptr);
    // A refused claim takes the selection down, so the screen does not show one that other clients
    // cannot get. ToggleSelection runs while hasSelection is still set, as in LoseSelection.
    if (!owned) {
        ToggleSelection();
        p->hasSelection = false;
        return;
    }
    RegisterFormats(d);
    p->BusyCursor(true);
    long item = 0;
    bool started = WhileUnlocked([&] {
        // Opens the clipboard item and fills in its id; the formats below must be copied under
        // that id before XmClipboardEndCopy publishes them together.
        return XmClipboardStartCopy(d, win, itemLabel, p->sel.lastEventTime, p->area, nullptr,
                                    &item);
    });
    if (started) {
        // The text is written out twice, plain and enriched; the Latin-1 form is derived from the
        // plain one.
        StringC plain, latin1, enriched;
        RichWriterC(*p).GetSelection(plain, RichForm::Plain);
        RichWriterC(*p).GetSelection(enriched, RichForm::Enriched);
        // STRING is Latin-1 by definition; UTF8_STRING carries every character.
        AppendUtf8AsLatin1(plain, latin1);
        CopyFormat(d, win, item, "UTF8_STRING", plain);
        CopyFormat(d, win, item, "STRING", latin1);
        CopyFormat(d, win, item, "MimeEnrichedText", enriched);
        WhileUnlocked([&] { return XmClipboardEndCopy(d, win, item); });
    }
    p->BusyCursor(false);
}

// Withdraws the item last put on the clipboard. Motif does this only for the same display and
// window that made the copy, hence the area's window, as in OwnSelection.
void MimeRichTextC::UndoClipboardCopy()
{
    RichScreenP* p = priv;
    if (!p->area || !XtIsRealized(p->area))
        return;
    Display* d = p->GetDisplay();
    Window win = XtWindow(p->area);
    WhileUnlocked([d, win] { return XmClipboardUndoCopy(d, win); });
}

namespace {

// The clipboard's current item in one format, read by its length and cut
// at its first NUL; false when the clipboard holds none.
bool ReadClipboard(Display* d, Window win, const char* format, StringC& out)
{
    unsigned long length = 0;
    // A length of 0 covers both a missing format and an empty item, and it is rejected before a
    // buffer is made.
    if (!WhileUnlocked(
            [&] { return XmClipboardInquireLength(d, win, const_cast<char*>(format), &length); }) ||
        length == 0)
        return false;
    std::string buffer(length, '\0');
    unsigned long got = 0;
    long id = 0;
    int status = ClipboardSuccess;
    // WhileUnlocked also returns true for other failures, so the status is kept outside the lambda
    // and must be ClipboardSuccess.
    if (!WhileUnlocked([&] {
            status = XmClipboardRetrieve(d, win, const_cast<char*>(format), &buffer[0], length,
                                         &got, &id);
            return status;
        }) ||
        status != ClipboardSuccess)
        return false;
    // Keeps the scan inside the buffer whatever count was reported. Five bytes "ab", NUL, "cd"
    // then give a length of 2.
    got = std::min(got, length);
    size_t end = strnlen(buffer.data(), got);
    out = CharSpanC(buffer.data(), static_cast<unsigned>(end));
    return true;
}

// Text handed to Xt, which frees it with XtFree.
// The clipboard's plain text as UTF-8: its UTF8_STRING form, else its
// STRING form, from a program that offers only that.
bool ReadClipboardText(Display* d, Window win, StringC& out)
{
    if (ReadClipboard(d, win, "UTF8_STRING", out))
        return true;
    StringC latin1;
    if (!ReadClipboard(d, win, "STRING", latin1))
        return false;
    // Programs do not always keep to Latin-1 in STRING, so the bytes get the same treatment as in
    // ReceivePaste.
    AppendUnlabelledAsUtf8(latin1, out);
    return true;
}

// Allocates with XtMalloc to match the XtFree that Xt will do. Empty text still gets one byte, so
// the value is a real block with a length of 0.
XtPointer XtCopy(const StringC& text, unsigned long* length)
{
    char* value = XtMalloc(text.length ? static_cast<Cardinal>(text.length) : 1);
    if (text.length)
        memcpy(value, text.data, static_cast<size_t>(text.length));
    *length = static_cast<unsigned long>(text.length);
    return value;
}

}  // namespace

// Answers another client's request for PRIMARY. The list of targets is built here, the standard
// ones go to Xmu, and text comes from the live selection or, without one, from the clipboard.
// Returning False tells Xt to refuse the request.
Boolean MimeRichTextC::ConvertSelection(Widget w, Atom* selection, Atom* target, Atom* type,
                                        XtPointer* value, unsigned long* length, int* format)
{
    MimeRichTextC* self = FromArea(w);
    if (!self)
        return False;
    Display* d = XtDisplay(w);
    Atom enriched = EnrichedAtom(d);
    Atom utf8 = Utf8Atom(d);
    // TEXT lets the owner choose the encoding, so the reply is labelled STRING; the other text
    // targets keep their own name as the type.
    Atom text = XInternAtom(d, "TEXT", False);
    Atom compound = XInternAtom(d, "COMPOUND_TEXT", False);
    if (*target == XInternAtom(d, "TARGETS", False)) {
        // A new text target needs a place in this list, a larger allocation and length, and an
        // entry in the test further down.
        Atom* list = reinterpret_cast<Atom*>(XtMalloc(5 * sizeof(Atom)));
        list[0] = utf8;
        list[1] = XA_STRING;
        list[2] = text;
        list[3] = compound;
        list[4] = enriched;
        *type = XA_ATOM;
        *value = list;
        *length = 5;
        *format = 32;
        return True;
    }
    if (*target != utf8 && *target != XA_STRING && *target != text && *target != compound &&
        *target != enriched) {
        // Handles general requests such as TIMESTAMP. The result goes through a local because Xmu
        // expects a different pointer type.
        XPointer xv = nullptr;
        Boolean ok = XmuConvertStandardSelection(w, XtLastTimestampProcessed(d), selection, target,
                                                 type, &xv, length, format);
        *value = xv;
        return ok;
    }
    // The widget's text is UTF-8; STRING, TEXT and COMPOUND_TEXT go out as
    // Latin-1, which compound text starts in.
    bool latin1 = *target != utf8 && *target != enriched;
    StringC out;
    RichScreenP* p = self->priv;
    // PRIMARY can still be owned after the highlight is gone; the clipboard's copy then answers in
    // the matching format.
    if (p->hasSelection) {
        StringC selected;
        RichWriterC(*p).GetSelection(selected,
                                     *target == enriched ? RichForm::Enriched : RichForm::Plain);
        if (latin1)
            AppendUtf8AsLatin1(selected, out);
        else
            out = selected;
    } else if (!ReadClipboard(d, XtWindow(w),
                              *target == enriched ? "MimeEnrichedText"
                              : latin1            ? "STRING"
                                                  : "UTF8_STRING",
                              out)) {
        return False;
    }
    *type = *target == text ? XA_STRING : *target;
    *value = XtCopy(out, length);
    *format = 8;
    return True;
}

void MimeRichTextC::LoseSelection(Widget w, Atom*)
{
    MimeRichTextC* self = FromArea(w);
    if (!self)
        return;
    // Only a selection still marked is toggled; otherwise the call would act on one that does not
    // exist.
    if (self->priv->hasSelection)
        self->ToggleSelection();
    self->priv->hasSelection = false;
}

namespace {

Time EventTime(const XEvent& e)
{
    switch (e.type) {
    case ButtonPress:
    case ButtonRelease:
        return e.xbutton.time;
    case KeyPress:
    case KeyRelease:
        return e.xkey.time;
    case MotionNotify:
        return e.xmotion.time;
    default:
        // Other event types, including the zero type of a blank request, yield CurrentTime.
        return CurrentTime;
    }
}

// What a paste request carries to its callbacks.
struct PasteRequestC {
    // A copy, not a pointer: the reply arrives after the action has returned, when the caller's
    // event may be gone.
    XEvent event;
};

}  // namespace

// Starts a paste in two round trips: the owner is asked for its targets, then ReceiveTargets asks
// for the best of them, and ReceivePaste inserts it. A read-only widget rings the bell instead.
void MimeRichTextC::Paste(XEvent* event)
{
    RichScreenP* p = priv;
    Trace(1, "Paste");
    if (!p->editable) {
        XBell(p->GetDisplay(), 0);
        return;
    }
    p->sel.pasteAtPointer = event && (event->type == ButtonPress || event->type == ButtonRelease);
    // Zeroed, so a paste without an event has type 0 and EventTime gives CurrentTime.
    PasteRequestC* request = new PasteRequestC{};
    if (event)
        request->event = *event;
    // From here the request belongs to ReceiveTargets, which frees it or hands it on.
    XtGetSelectionValue(p->area, XA_PRIMARY, XInternAtom(p->GetDisplay(), "TARGETS", False),
                        ReceiveTargets, request, EventTime(request->event));
}

void MimeRichTextC::ReceiveTargets(Widget w, XtPointer client, Atom*, Atom* type, XtPointer value,
                                   unsigned long* length, int*)
{
    // Takes ownership first, so each early return frees the request.
    std::unique_ptr<PasteRequestC> request(static_cast<PasteRequestC*>(client));
    MimeRichTextC* self = FromArea(w);
    bool answered = value && *length > 0 && *type == XA_ATOM;
    bool offersEnriched = false, offersUtf8 = false;
    Display* d = XtDisplay(w);
    if (answered) {
        const Atom* atoms = static_cast<const Atom*>(value);
        for (unsigned long i = 0; i < *length; ++i) {
            offersEnriched = offersEnriched || atoms[i] == EnrichedAtom(d);
            offersUtf8 = offersUtf8 || atoms[i] == Utf8Atom(d);
        }
    }
    // The receiver must free the value even when the object is gone. The list has been reduced to
    // two flags by now, and XtFree accepts null.
    XtFree(static_cast<char*>(value));
    if (!self || !answered)
        return;
    RichScreenP* p = self->priv;
    // Enriched text is taken only by a widget whose own type is Enriched; others ask for plain
    // text even when both are offered.
    bool enriched = p->textType == RichTextType::Enriched && offersEnriched;
    RichForm form = enriched ? RichForm::Enriched : RichForm::Plain;
    // This widget owns PRIMARY but has nothing selected, so ConvertSelection would only read the
    // clipboard. It is read directly, without going through Xt.
    if (XGetSelectionOwner(d, XA_PRIMARY) == XtWindow(w) && !p->hasSelection) {
        StringC text;
        bool read = enriched ? ReadClipboard(d, XtWindow(w), "MimeEnrichedText", text)
                             : ReadClipboardText(d, XtWindow(w), text);
        if (read && text.length)
            self->InsertPaste(text, form, &request->event);
        return;
    }
    // Read before the next call, whose argument list releases the request; the order in which
    // arguments are evaluated is not fixed.
    Time when = EventTime(request->event);
    // Preference is enriched, then UTF-8, then STRING, which is tried even if the owner did not
    // list it.
    Atom wanted = enriched ? EnrichedAtom(d) : offersUtf8 ? Utf8Atom(d) : XA_STRING;
    XtGetSelectionValue(w, XA_PRIMARY, wanted, ReceivePaste, request.release(), when);
}

void MimeRichTextC::ReceivePaste(Widget w, XtPointer client, Atom*, Atom* type, XtPointer value,
                                 unsigned long* length, int* format)
{
    std::unique_ptr<PasteRequestC> request(static_cast<PasteRequestC*>(client));
    MimeRichTextC* self = FromArea(w);
    Display* d = XtDisplay(w);
    // A refused or failed conversion arrives as a null value or no length. Types other than these
    // three are dropped without inserting anything.
    bool usable = self && value && *length > 0 && *format == 8 &&
                  (*type == XA_STRING || *type == Utf8Atom(d) || *type == EnrichedAtom(d));
    if (usable) {
        // The value's length bounds it; a NUL inside ends the text.
        const char* bytes = static_cast<const char*>(value);
        CharSpanC got(bytes, static_cast<unsigned>(strnlen(bytes, *length)));
        StringC text;
        // The branch follows the type that came back, not the one asked for, since an owner may
        // answer with another.
        if (*type == Utf8Atom(d))
            AppendValidUtf8(got, text);
        else  // STRING should be Latin-1, but some programs send UTF-8 in it
            AppendUnlabelledAsUtf8(got, text);
        self->InsertPaste(text, *type == EnrichedAtom(d) ? RichForm::Enriched : RichForm::Plain,
                          &request->event);
    }
    XtFree(static_cast<char*>(value));
}
