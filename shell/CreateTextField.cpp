/*
 * Creates Motif text widgets with a common set of key bindings and moves text into and out of
 * them. The three creators pass their new widget through InstallBindings, which merges pre-parsed
 * translation tables in a fixed order and adds a filter for typed control characters. Setting and
 * inserting text go through Transfer, which gets hold of a NUL-terminated form of the text, as the
 * Motif calls require; if it cannot, the text goes in by InsertPieces. The line functions are
 * built on the same calls, with a list of lines joined into one value or split out of it.
 */
#include "shell/CreateTextField.h"

#include "foundation/MappedFileC.h"
#include "foundation/TempFile.h"
#include "shell/Resources.h"
#include "shell/XtText.h"

#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Selects both the translation tables and the class name under which the subresources are looked
// up.
enum class TextKind { Area, Field };

// The Delete key with Ctrl (a word) and Ctrl+Shift (to the line's end or
// start); the text area's actions kill (to the cut buffer), the field's
// delete.
const char areaDeleteForward[] = "~Ctrl ~Shift <Key>osfDelete: kill-next-character()\n"
                                 "!Ctrl <Key>osfDelete: kill-next-word()\n"
                                 "!Shift <Key>osfDelete: kill-next-character()\n"
                                 "!Ctrl Shift <Key>osfDelete: kill-to-end-of-line()";
// In these tables "!" asks for exactly the modifiers listed, while "~Ctrl ~Shift" only demands
// that these two are up and ignores the others.
const char areaDeleteBackward[] = "~Ctrl ~Shift <Key>osfDelete: kill-previous-character()\n"
                                  "!Ctrl <Key>osfDelete: kill-previous-word()\n"
                                  "!Shift <Key>osfDelete: kill-previous-character()\n"
                                  "!Ctrl Shift <Key>osfDelete: kill-to-start-of-line()";
const char fieldDeleteForward[] = "~Ctrl ~Shift <Key>osfDelete: delete-next-character()\n"
                                  "!Ctrl <Key>osfDelete: delete-next-word()\n"
                                  "!Shift <Key>osfDelete: delete-next-character()\n"
                                  "!Ctrl Shift <Key>osfDelete: delete-to-end-of-line()";
const char fieldDeleteBackward[] = "~Ctrl ~Shift <Key>osfDelete: delete-previous-character()\n"
                                   "!Ctrl <Key>osfDelete: delete-previous-word()\n"
                                   "!Shift <Key>osfDelete: delete-previous-character()\n"
                                   "!Ctrl Shift <Key>osfDelete: delete-to-start-of-line()";

// The Shift variants extend the selection where the plain keys move the cursor. Ctrl+W first
// selects from the anchor, which Ctrl+Space sets, to the cursor and then kills that selection;
// Ctrl+Y brings killed text back.
const char areaEmacs[] = "!Ctrl <Key>b: backward-character()\n"
                         "!Mod1 <Key>b: backward-word()\n"
                         "!Ctrl <Key>f: forward-character()\n"
                         "!Mod1 <Key>f: forward-word()\n"
                         "!Ctrl <Key>a: beginning-of-line()\n"
                         "!Ctrl <Key>e: end-of-line()\n"
                         "!Ctrl <Key>p: previous-line()\n"
                         "!Mod1 <Key>bracketleft: backward-paragraph()\n"
                         "!Ctrl <Key>n: next-line()\n"
                         "!Mod1 <Key>bracketright: forward-paragraph()\n"
                         "!Mod1 <Key>comma: beginning-of-file()\n"
                         "!Mod1 <Key>period: end-of-file()\n"
                         "!Ctrl <Key>z: scroll-one-line-up()\n"
                         "!Mod1 <Key>z: scroll-one-line-down()\n"
                         "!Ctrl <Key>d: kill-next-character()\n"
                         "!Ctrl <Key>k: kill-to-end-of-line()\n"
                         "!Ctrl Shift <Key>b: key-select(left)\n"
                         "!Mod1 Shift <Key>b: backward-word(extend)\n"
                         "!Ctrl Shift <Key>f: key-select(right)\n"
                         "!Mod1 Shift <Key>f: forward-word(extend)\n"
                         "!Ctrl Shift <Key>a: beginning-of-line(extend)\n"
                         "!Ctrl Shift <Key>e: end-of-line(extend)\n"
                         "!Mod1 Shift <Key>bracketleft: backward-paragraph(extend)\n"
                         "!Mod1 Shift <Key>bracketright: forward-paragraph(extend)\n"
                         "!Mod1 Shift <Key>comma: beginning-of-file(extend)\n"
                         "!Mod1 Shift <Key>period: end-of-file(extend)\n"
                         "!Ctrl <Key>o: newline-and-backup()\n"
                         "!Ctrl <Key>j: newline-and-indent()\n"
                         "!Ctrl <Key>w: key-select() kill-selection()\n"
                         "!Ctrl <Key>g: process-cancel()\n"
                         "!Ctrl <Key>space: set-anchor()\n"
                         "!Ctrl <Key>y: unkill()";

// A field has one line: the line and paragraph moves go to its ends.
const char fieldEmacs[] = "!Ctrl <Key>b: backward-character()\n"
                          "!Mod1 <Key>b: backward-word()\n"
                          "!Ctrl <Key>f: forward-character()\n"
                          "!Mod1 <Key>f: forward-word()\n"
                          "!Ctrl <Key>a: beginning-of-line()\n"
                          "!Ctrl <Key>e: end-of-line()\n"
                          "!Ctrl <Key>p: beginning-of-line()\n"
                          "!Mod1 <Key>bracketleft: beginning-of-line()\n"
                          "!Ctrl <Key>n: end-of-line()\n"
                          "!Mod1 <Key>bracketright: end-of-line()\n"
                          "!Mod1 <Key>comma: beginning-of-line()\n"
                          "!Mod1 <Key>period: end-of-line()\n"
                          "!Ctrl <Key>d: delete-next-character()\n"
                          "!Ctrl <Key>k: delete-to-end-of-line()\n"
                          "!Ctrl Shift <Key>b: key-select(left)\n"
                          "!Mod1 Shift <Key>b: backward-word(extend)\n"
                          "!Ctrl Shift <Key>f: key-select(right)\n"
                          "!Mod1 Shift <Key>f: forward-word(extend)\n"
                          "!Ctrl Shift <Key>a: beginning-of-line(extend)\n"
                          "!Ctrl Shift <Key>e: end-of-line(extend)\n"
                          "!Mod1 Shift <Key>bracketleft: beginning-of-line(extend)\n"
                          "!Mod1 Shift <Key>bracketright: end-of-line(extend)\n"
                          "!Mod1 Shift <Key>comma: beginning-of-line(extend)\n"
                          "!Mod1 Shift <Key>period: end-of-line(extend)\n"
                          "!Ctrl <Key>w: key-select() delete-selection()\n"
                          "!Ctrl <Key>g: process-cancel()\n"
                          "!Ctrl <Key>space: set-anchor()";

// The parsed tables, shared by all widgets made here. The members have the same type, so the
// compiler would not notice a swap: the initialiser in Tables must keep to this order.
struct TextTablesC {
    XtTranslations areaForward, areaBackward, fieldForward, fieldBackward, areaEmacs, fieldEmacs;
};

// Parsed once, at the first widget made.
const TextTablesC& Tables()
{
    static const TextTablesC tables = {
        XtParseTranslationTable(areaDeleteForward),  XtParseTranslationTable(areaDeleteBackward),
        XtParseTranslationTable(fieldDeleteForward), XtParseTranslationTable(fieldDeleteBackward),
        XtParseTranslationTable(areaEmacs),          XtParseTranslationTable(fieldEmacs),
    };
    return tables;
}

bool StartsWithWord(const StringC& text, const char* word)
{
    // Compares no more than the word's own length and ignores case, so "#Override" followed by
    // bindings matches "#override".
    return strncasecmp(text.data, word, std::strlen(word)) == 0;
}

void ApplyOwnTranslations(Widget w, const char* cls)
{
    StringC own = GetStringSubresource(cls, w, "translations", "");
    own.Trim();
    if (own.length == 0)
        return;
    // The directive is for the resource converter, not for the parser.
    bool override = StartsWithWord(own, "#override");
    bool augment = !override && StartsWithWord(own, "#augment");
    const char* table = own.data;
    if (override || augment)
        table += std::strlen(override ? "#override" : "#augment");
    // The parser takes a leading line end for an empty binding.
    table += std::strspn(table, " \t\n");
    // For "#override\n <Key>a: ..." the parser is given the text from "<Key>" on. On a clash,
    // overriding lets these bindings win and augmenting keeps those already installed; without a
    // directive, the Delete and Emacs bindings installed before are gone as well.
    XtTranslations parsed = XtParseTranslationTable(table);
    if (override)
        XtOverrideTranslations(w, parsed);
    else if (augment)
        XtAugmentTranslations(w, parsed);
    else
        XtVaSetValues(w, XmNtranslations, parsed, nullptr);
}

// A key that types a control character (Ctrl+A without the Emacs
// bindings) inserts nothing: the byte would be invisible and would break
// every search for the text around it.  Tab and newline are text.
void DropTypedControls(Widget, XtPointer, XtPointer callData)
{
    auto* change = static_cast<XmTextVerifyCallbackStruct*>(callData);
    // Changes made by the program carry no event and pass unfiltered, as do those from events
    // other than a key press. A change without text has nothing to filter.
    if (!change->event || change->event->type != KeyPress || !change->text ||
        !change->text->ptr)
        return;
    XmTextBlock block = change->text;
    int kept = 0;
    // Compacts the block in place; kept never runs ahead of i, so no byte is overwritten before it
    // is read. The bytes 'a', 0x01, 'b' become "ab" with kept at 2. The comparison is on unsigned
    // values, as bytes from 0x80 up would otherwise look negative where char is signed and be
    // dropped from accented text.
    for (int i = 0; i < block->length; i++) {
        unsigned char c = static_cast<unsigned char>(block->ptr[i]);
        if ((c >= 0x20 && c != 0x7f) || c == '\t' || c == '\n')
            block->ptr[kept++] = block->ptr[i];
    }
    // An empty block also leaves here, with doit untouched, so that a deletion is not refused.
    if (kept == block->length)
        return;
    block->length = kept;
    // With nothing left to insert the whole change is refused; an empty insertion could still
    // remove the text it was to replace.
    if (kept == 0)
        change->doit = False;
}

Widget InstallBindings(Widget w, TextKind kind)
{
    // Each later table overrides the earlier ones where they bind the same key, so the order of
    // the steps decides which binding holds. The widget's own translations come last to have the
    // final say.
    const TextTablesC& tables = Tables();
    const char* cls = kind == TextKind::Field ? "XmTextField" : "XmText";
    bool backward = GetBooleanSubresource(cls, w, "deleteMeansBackspace", False);
    if (kind == TextKind::Field)
        XtOverrideTranslations(w, backward ? tables.fieldBackward : tables.fieldForward);
    else
        XtOverrideTranslations(w, backward ? tables.areaBackward : tables.areaForward);
    if (GetBooleanSubresource(cls, w, "emacsMode", False))
        XtOverrideTranslations(w, kind == TextKind::Field ? tables.fieldEmacs : tables.areaEmacs);
    ApplyOwnTranslations(w, cls);
    // Xt runs callbacks in the order they were added: one that the creator's caller adds
    // afterwards sees the text already filtered.
    XtAddCallback(w, XmNmodifyVerifyCallback, DropTypedControls, nullptr);
    return w;
}

}  // namespace

Widget CreateTextField(Widget parent, const char* name, ArgList args, Cardinal argCount)
{
    return InstallBindings(XmCreateTextField(parent, XtText(name), args, argCount),
                           TextKind::Field);
}

Widget CreateText(Widget parent, const char* name, ArgList args, Cardinal argCount)
{
    return InstallBindings(XmCreateText(parent, XtText(name), args, argCount), TextKind::Area);
}

Widget CreateScrolledText(Widget parent, const char* name, ArgList args, Cardinal argCount)
{
    return InstallBindings(XmCreateScrolledText(parent, XtText(name), args, argCount),
                           TextKind::Area);
}

// ---- Transfer

namespace {

// Counts the closing NUL: texts of up to 1023 bytes fit the buffer, and from 1024 bytes on the
// temporary file is used.
const unsigned transferSize = 1024;

// The widget calls of either kind.
void SetValue(Widget w, char* text)
{
    if (XmIsTextField(w))
        XmTextFieldSetString(w, text);
    else
        XmTextSetString(w, text);
}

void InsertValue(Widget w, XmTextPosition pos, char* text)
{
    if (XmIsTextField(w))
        XmTextFieldInsert(w, pos, text);
    else
        XmTextInsert(w, pos, text);
}

XmTextPosition LastPosition(Widget w)
{
    return XmIsTextField(w) ? XmTextFieldGetLastPosition(w) : XmTextGetLastPosition(w);
}

// Hands apply a NUL-terminated copy of text: the text itself when a NUL
// follows it, the transfer buffer when short, else a mapped temporary file
// of this call's own.  False when no copy could be made.
template <class Apply>
bool Transfer(CharSpanC text, Apply apply)
{
    // The cast is there because the Motif calls take a plain char pointer for text they only read.
    // A false result means that apply was not called, so the callers can fall back to pieces
    // without putting the text in twice.
    if (text.IsNulTerminated()) {
        apply(const_cast<char*>(text.data));
        return true;
    }
    if (text.length < transferSize) {
        static char buffer[transferSize];
        std::memcpy(buffer, text.data, text.length);
        buffer[text.length] = '\0';
        apply(buffer);
        return true;
    }
    StringC path;
    FILE* file = OpenTempFile(path, "text.");
    if (!file)
        return false;
    // The NUL is written into the file itself, so that the mapped bytes end with it.
    bool written = text.WriteFile(file) && std::fputc('\0', file) != EOF;
    // Closed whether or not the writing succeeded. The result counts too, since buffered bytes may
    // fail to reach the file only at this point.
    bool closed = std::fclose(file) == 0;
    MappedFileC* mapped = written && closed ? MapFile(path.data) : nullptr;
    if (mapped)
        apply(const_cast<char*>(mapped->data.data));
    // Unmapped only after apply has returned, since the widget call reads straight from the
    // mapping. The file is removed on success and failure alike.
    UnmapFile(mapped);
    unlink(path.data);
    return mapped != nullptr;
}

// Pieces of at most transferSize - 1 bytes, each inserted where the last
// ended; returns the position after the text.
XmTextPosition InsertPieces(Widget w, XmTextPosition pos, CharSpanC text)
{
    static char buffer[transferSize];
    // A text of 2500 bytes goes in as pieces of 1023, 1023 and 454.
    for (unsigned done = 0; done < text.length;) {
        unsigned piece = std::min(text.length - done, transferSize - 1);
        std::memcpy(buffer, text.data + done, piece);
        buffer[piece] = '\0';
        InsertValue(w, pos, buffer);
        pos += piece;
        done += piece;
    }
    return pos;
}

}  // namespace

void TextSetString(Widget w, CharSpanC text)
{
    if (text.length == 0) {
        SetValue(w, XtText(""));
        return;
    }
    if (Transfer(text, [w](char* value) { SetValue(w, value); }))
        return;
    // Only the text area has calls to suspend redisplay; without them it could redraw after every
    // piece. Each disabling call needs its enabling one, so no return may come between them.
    bool area = !XmIsTextField(w);
    if (area)
        XmTextDisableRedisplay(w);
    SetValue(w, XtText(""));
    InsertPieces(w, LastPosition(w), text);
    if (area) {
        // Inserting may have scrolled the view, so it goes back to the start, and does so before
        // redisplay is enabled again, to have only the final state drawn.
        XmTextShowPosition(w, 0);
        XmTextEnableRedisplay(w);
    } else {
        XmTextFieldShowPosition(w, 0);
    }
}

void TextInsert(Widget w, long pos, CharSpanC text)
{
    if (text.length == 0)
        return;
    if (Transfer(text, [w, pos](char* value) { InsertValue(w, pos, value); }))
        return;
    bool area = !XmIsTextField(w);
    if (area)
        XmTextDisableRedisplay(w);
    // Unlike TextSetString, this leaves the view where the insertion put it.
    InsertPieces(w, pos, text);
    if (area)
        XmTextEnableRedisplay(w);
}

void TextSetLines(Widget w, const StringListC& lines)
{
    StringC value;
    for (unsigned i = 0; i < lines.count; i++) {
        // The newline goes before every line but the first: "a" and "b" give "a\nb". An empty list
        // gives an empty value, which clears the widget.
        if (i > 0)
            value += '\n';
        value += lines.data[i];
    }
    TextSetString(w, value);
}

void TextGetLines(Widget w, StringListC& lines)
{
    // Motif returns an allocated copy that the caller must free. The spans below point into it, so
    // it is released only after the last line has been added.
    char* value = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
    CharSpanC all(value);
    unsigned pos = 0;
    for (CharSpanC line = all.NextWord(pos, '\n'); line.length > 0;
         line = all.NextWord(pos, '\n')) {
        lines.Add(StringC(line));
        // Goes on from the end of the line just found, worked out from its place in the whole
        // value. In "ab\n\ncd" the first line ends at 2; the second is found at 4 and ends at 6,
        // where the empty result stops the loop.
        pos = static_cast<unsigned>(line.data - all.data) + line.length;
    }
    XtFree(value);
}
