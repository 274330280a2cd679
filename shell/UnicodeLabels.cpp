#include "shell/UnicodeLabels.h"

#include "foundation/Utf8Text.h"
#include "shell/GlyphFontC.h"
#include "shell/TextLineTallyC.h"
#include "shell/XtText.h"

#include <X11/Intrinsic.h>
#include <X11/Xft/Xft.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <Xm/MessageB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Xft and a core font each send a run of text to the server in one
// request, and a request longer than 256 KB goes out with its length
// counted wrong, which ends the connection.  Motif's text widgets hand
// their font whole lines, and a label each of its segments: none is given
// more characters than this.
constexpr long longestRun = 16000;

// Xlib draws a font set's text in pieces: a text widget with a line too
// long for its font draws from this one until its lines are short again.
constexpr const char* longLineFonts =
    "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-*-*,"
    "-wenquanyi-*-medium-r-normal--13-*-*-*-*-*-*-*,"
    "-*-*-medium-r-normal--*-*-*-*-*-*-*-*";

struct RenditionC {
    std::string tag;
    XmFontType type;
    XftFont* font;  // null but for an Xft rendition that has it
};

// w's renditions in order.
std::vector<RenditionC> Renditions(Widget w)
{
    std::vector<RenditionC> renditions;
    XmRenderTable table = nullptr;
    XtVaGetValues(w, XmNrenderTable, &table, nullptr);
    XmStringTag* tags = nullptr;
    int count = table ? XmRenderTableGetTags(table, &tags) : 0;
    for (int i = 0; i < count; i++) {
        XmRendition rendition = XmRenderTableGetRendition(table, tags[i]);
        XmFontType type = XmFONT_IS_FONT;
        XftFont* font = nullptr;
        Arg args[2];
        XtSetArg(args[0], XmNfontType, &type);
        XtSetArg(args[1], XmNxftFont, &font);
        if (rendition) {
            XmRenditionRetrieve(rendition, args, 2);
            XmRenditionFree(rendition);
        }
        renditions.push_back({tags[i], type, type == XmFONT_IS_XFT ? font : nullptr});
        XtFree(tags[i]);
    }
    XtFree(reinterpret_cast<char*>(tags));
    return renditions;
}

// Whether w's first rendition, the one a text widget draws from, is one
// font (Xft or core) rather than a font set.
bool DrawsLinesWhole(Widget w)
{
    std::vector<RenditionC> renditions = Renditions(w);
    return !renditions.empty() && renditions[0].type != XmFONT_IS_FONTSET;
}

// What the guard holds for one text or text field, from its creation to
// its destruction (the client data of the guard's callbacks).
struct LongLineGuardC {
    XmRenderTable own = nullptr;  // the widget's table, a copy; null for a font set
    bool longFonts = false;       // drawing from the long-line font set
    long longest = 0;             // characters in the longest line, after the last change
    // A text's lines, counted once it is longer than a run: what a change
    // does to them is then read from the lines it touches.
    TextLineTallyC lines{longestRun};
    // The change announced but not yet made: the range it replaces, the
    // value's characters before it, and the lines it touches.
    struct {
        bool announced = false;
        long start = 0;
        long end = 0;
        long total = 0;
        std::vector<long> lines;
    } change;
};

// The guards by widget, for the change hook, which is told only the widget.
XContext GuardContext()
{
    static const XContext context = XUniqueContext();
    return context;
}

// w may be any object the change hook is told of, a gadget among them.
LongLineGuardC* GuardOf(Widget w)
{
    XPointer guard = nullptr;
    if (XFindContext(XtDisplayOfObject(w), reinterpret_cast<XID>(w), GuardContext(), &guard) != 0)
        return nullptr;
    return reinterpret_cast<LongLineGuardC*>(guard);
}

// The characters in the longest line w holds now: for a text no longer
// than a run its length will do.
long LongestLineOf(Widget w, LongLineGuardC& guard)
{
    if (XmIsTextField(w))
        return XmTextFieldGetLastPosition(w);
    XmTextPosition length = XmTextGetLastPosition(w);
    if (length <= longestRun)
        return length;
    if (!guard.lines.Counted())
        guard.lines.Recount(w);
    return guard.lines.Longest();
}

// After a change to a text, the tally follows it: the lines the change
// touched give way to those that now hold its range.  A change it was not
// told of beforehand makes it count afresh when next asked.
void FollowChange(Widget w, LongLineGuardC& guard)
{
    auto& change = guard.change;
    const long total = XmTextGetLastPosition(w);
    const long inserted = total - change.total + (change.end - change.start);
    if (change.announced && guard.lines.Counted() && change.total == guard.lines.Total() &&
        inserted >= 0)
        guard.lines.Replace(
            change.lines, guard.lines.LinesAround(w, change.start, change.start + inserted), total);
    else
        guard.lines.Forget();
    change.announced = false;
}

XmRenderTable LongLineTable(Display* display)
{
    static std::unordered_map<Display*, XmRenderTable> tables;
    auto [at, fresh] = tables.try_emplace(display, nullptr);
    if (fresh) {
        XmFontListEntry entry = nullptr;
        for (const char* names : {longLineFonts, "fixed"})
            if (!entry)
                entry = XmFontListEntryLoad(display, XtText(names), XmFONT_IS_FONTSET,
                                            XtText(XmFONTLIST_DEFAULT_TAG));
        if (entry) {
            at->second = XmFontListAppendEntry(nullptr, entry);
            XmFontListEntryFree(&entry);
        }
    }
    return at->second;
}

// The widget's fonts now as the ones to go back to; none for a font set,
// which needs no guard.
void TakeOwnFonts(Widget w, LongLineGuardC& guard)
{
    if (guard.own)
        XmRenderTableFree(guard.own);
    guard.own = nullptr;
    guard.longFonts = false;
    if (!DrawsLinesWhole(w))
        return;
    XmRenderTable table = nullptr;
    XtVaGetValues(w, XmNrenderTable, &table, nullptr);
    guard.own = XmRenderTableCopy(table, nullptr, 0);
}

// Set while UseLongLineFonts gives a widget its fonts.
bool settingFonts = false;

// The long-line font set, or with use false the widget's own fonts again.
void UseLongLineFonts(Widget w, LongLineGuardC& guard, bool use)
{
    if (guard.longFonts == use || !guard.own)
        return;
    XmRenderTable table = use ? LongLineTable(XtDisplay(w)) : guard.own;
    if (!table)
        return;
    guard.longFonts = use;
    settingFonts = true;
    XtVaSetValues(w, XmNrenderTable, table, nullptr);
    settingFonts = false;
}

// A text's tally learns, while the lines a change replaces are still
// there, what they were.  Callbacks added later see the change after this
// one and may still cancel it: then no value-changed call follows, and the
// next change's announcement takes the place of this one.
void AnnounceChange(Widget w, LongLineGuardC& guard, const XmTextVerifyCallbackStruct& change)
{
    guard.change.announced = true;
    guard.change.start = change.startPos;
    guard.change.end = change.endPos;
    guard.change.total = XmTextGetLastPosition(w);
    guard.change.lines = guard.lines.LinesAround(w, change.startPos, change.endPos);
}

// Before a change: the longest line it can make.  A field is one line; in
// a text an insertion lengthens one line by what it inserts, and a
// deletion may join the lines at its two ends.  The count after the change
// takes back a guess too high.
void LongLineModifyCB(Widget w, XtPointer client, XtPointer callData)
{
    LongLineGuardC& guard = *static_cast<LongLineGuardC*>(client);
    auto* change = static_cast<XmTextVerifyCallbackStruct*>(callData);
    if (!XmIsTextField(w) && guard.lines.Counted() && change->doit)
        AnnounceChange(w, guard, *change);
    long inserted =
        change->text && change->text->ptr
            ? CharCount(CharSpanC(change->text->ptr, static_cast<unsigned>(change->text->length)))
            : 0;
    long removed = change->endPos - change->startPos;
    long reach = XmIsTextField(w) ? XmTextFieldGetLastPosition(w) - removed + inserted
                                  : guard.longest * (removed > 0 ? 2 : 1) + inserted;
    if (reach > longestRun)
        UseLongLineFonts(w, guard, true);
}

// After a change, the font fits the lines as they are: the widget's own
// again only once every line is short.
void LongLineChangedCB(Widget w, XtPointer client, XtPointer)
{
    LongLineGuardC& guard = *static_cast<LongLineGuardC*>(client);
    if (!XmIsTextField(w))
        FollowChange(w, guard);
    guard.longest = LongestLineOf(w, guard);
    UseLongLineFonts(w, guard, guard.longest > longestRun);
}

// Fonts given by others (the font preferences) are the ones to go back
// to.
void LongLineFontsCB(Widget, XtPointer, XtPointer callData)
{
    auto* change = static_cast<XtChangeHookData>(callData);
    if (settingFonts || std::strcmp(change->type, XtHsetValues) != 0)
        return;
    LongLineGuardC* guard = GuardOf(change->widget);
    if (!guard)
        return;
    auto* values = static_cast<XtChangeHookSetValuesData>(change->event_data);
    bool fonts = false;
    for (Cardinal i = 0; i < values->num_args && !fonts; i++)
        fonts = std::strcmp(values->args[i].name, XmNrenderTable) == 0 ||
                std::strcmp(values->args[i].name, XmNfontList) == 0;
    if (!fonts)
        return;
    TakeOwnFonts(change->widget, *guard);
    UseLongLineFonts(change->widget, *guard, guard->longest > longestRun);
}

void LongLineDestroyCB(Widget w, XtPointer client, XtPointer)
{
    auto* guard = static_cast<LongLineGuardC*>(client);
    XDeleteContext(XtDisplay(w), reinterpret_cast<XID>(w), GuardContext());
    if (guard->own)
        XmRenderTableFree(guard->own);
    delete guard;
}

void GuardLongLinesCB(Widget, XtPointer, XtPointer callData)
{
    auto* created = static_cast<XtCreateHookData>(callData);
    Widget w = created->widget;
    if (!XmIsTextField(w) && !XmIsText(w))
        return;
    auto* record = new LongLineGuardC;
    LongLineGuardC& guard = *record;
    XSaveContext(XtDisplay(w), reinterpret_cast<XID>(w), GuardContext(),
                 reinterpret_cast<XPointer>(record));
    TakeOwnFonts(w, guard);
    XtAddCallback(w, XmNmodifyVerifyCallback, LongLineModifyCB, record);
    XtAddCallback(w, XmNvalueChangedCallback, LongLineChangedCB, record);
    XtAddCallback(w, XmNdestroyCallback, LongLineDestroyCB, record);
    guard.longest = LongestLineOf(w, guard);
    UseLongLineFonts(w, guard, guard.longest > longestRun);
}

bool Names(XrmDatabase db, const std::string& name, const std::string& cls)
{
    char* type = nullptr;
    XrmValue value{};
    return XrmGetResource(db, name.c_str(), cls.c_str(), &type, &value) && value.addr &&
           static_cast<const char*>(value.addr)[0];
}

}  // namespace

void GuardLongLines(Display* display)
{
    static std::vector<Display*> guarded;
    if (std::find(guarded.begin(), guarded.end(), display) != guarded.end())
        return;
    guarded.push_back(display);
    XtAddCallback(XtHooksOfDisplay(display), XtNcreateHook, GuardLongLinesCB, nullptr);
    XtAddCallback(XtHooksOfDisplay(display), XtNchangeHook, LongLineFontsCB, nullptr);
}

void UseUnicodeLabels(Display* display, const char* appName, const char* appClass)
{
    GuardLongLines(display);
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || std::strcmp(codeset, "UTF-8") != 0)
        return;
    XrmDatabase db = XtDatabase(display);
    std::string name = appName ? appName : "quorvel";
    std::string cls = appClass ? appClass : "Quorvel";
    // The font preferences write these, and a user may name either.
    for (const char* resource : {"labelFontList", "buttonFontList", "textFontList", "listFontList",
                                 "fontList", "renderTable"}) {
        std::string upper = resource;
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        if (Names(db, name + "." + resource, cls + "." + upper))
            return;
    }
    for (const char* line :
         {"*renderTable: quorvelText, quorvelWide, quorvelEmoji",
          "*quorvelText.fontType: FONT_IS_XFT", "*quorvelText.fontName: DejaVu Sans Mono",
          "*quorvelText.fontSize: 9", "*quorvelWide.fontType: FONT_IS_XFT",
          "*quorvelWide.fontName: WenQuanYi Micro Hei Mono", "*quorvelWide.fontSize: 9",
          // Fontconfig's emoji family: the colour font where one is installed.
          "*quorvelEmoji.fontType: FONT_IS_XFT", "*quorvelEmoji.fontName: emoji",
          "*quorvelEmoji.fontSize: 9",
          // A text widget draws from its first rendition alone: this font
          // holds Latin, Chinese and Japanese, and its Latin letters have
          // the text font's width and height.
          "*XmTextField.renderTable: quorvelWide", "*XmText.renderTable: quorvelWide"})
        XrmPutLineResource(&db, line);
}

namespace {

using RenditionFontsT = std::vector<std::pair<std::string, XftFont*>>;

// The tags and Xft fonts of w's renditions in order; empty when one of
// them is no Xft font.
RenditionFontsT RenditionFonts(Widget w)
{
    RenditionFontsT fonts;
    if (XmIsMessageBox(w)) {
        // The box makes its message label for its first text.
        if (!XmMessageBoxGetChild(w, XmDIALOG_MESSAGE_LABEL)) {
            XmString blank = XmStringCreateLocalized(XtText(" "));
            XtVaSetValues(w, XmNmessageString, blank, nullptr);
            XmStringFree(blank);
        }
        if (Widget label = XmMessageBoxGetChild(w, XmDIALOG_MESSAGE_LABEL))
            w = label;
    }
    for (const RenditionC& rendition : Renditions(w)) {
        if (!rendition.font)
            return {};
        fonts.emplace_back(rendition.tag, rendition.font);
    }
    return fonts;
}

XmString Append(XmString text, const std::string& run, const std::string& tag)
{
    if (run.empty())
        return text;
    XmString part = XmStringGenerate(XtText(run.c_str()), XtText(XmFONTLIST_DEFAULT_TAG),
                                     XmCHARSET_TEXT, XtText(tag.c_str()));
    return text ? XmStringConcatAndFree(text, part) : part;
}

}  // namespace

XmString SegmentedText(const char* text, const char* tag)
{
    const char* all = text ? text : "";
    bool longLine = false;
    for (const char* line = all; *line && !longLine;) {
        const char* end = std::strchr(line, '\n');
        size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        longLine = length > static_cast<size_t>(longestRun);
        line += length + (end ? 1 : 0);
    }
    if (!longLine)
        return XmStringCreateLtoR(XtText(all), XtText(tag));
    // Pieces of one tag would be joined again unless each is a rendition.
    XmString result = nullptr;
    auto add = [&result](XmString part) {
        result = result ? XmStringConcatAndFree(result, part) : part;
    };
    const char* line = all;
    for (;;) {
        const char* end = std::strchr(line, '\n');
        size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
        while (length > static_cast<size_t>(longestRun)) {
            // Cut after a character of ASCII near the limit, or else before
            // the first byte of a UTF-8 character.
            size_t cut = static_cast<size_t>(longestRun);
            size_t ascii = cut;
            while (ascii > cut - 64 && static_cast<unsigned char>(line[ascii - 1]) >= 0x80)
                ascii--;
            if (ascii > cut - 64)
                cut = ascii;
            else
                while (cut > 1 && (static_cast<unsigned char>(line[cut]) & 0xc0) == 0x80)
                    cut--;
            add(XmStringGenerate(XtText(std::string(line, cut).c_str()),
                                 XtText(XmFONTLIST_DEFAULT_TAG), XmCHARSET_TEXT, XtText(tag)));
            line += cut;
            length -= cut;
        }
        add(XmStringGenerate(XtText(std::string(line, length).c_str()),
                             XtText(XmFONTLIST_DEFAULT_TAG), XmCHARSET_TEXT, XtText(tag)));
        if (!end)
            return result;
        add(XmStringSeparatorCreate());
        line = end + 1;
    }
}

XmString LabelText(Widget w, const char* utf8)
{
    RenditionFontsT fonts = RenditionFonts(w);
    if (fonts.empty())
        return SegmentedText(utf8, XmFONTLIST_DEFAULT_TAG);
    Display* display = XtDisplay(w);
    auto holder = [&](unsigned code) {
        for (size_t i = 0; i < fonts.size(); i++)
            if (XftCharExists(display, fonts[i].second, code))
                return static_cast<int>(i);
        return -1;
    };
    CharSpanC text(utf8 ? utf8 : "");
    XmString label = nullptr;
    std::string run;
    long runCharacters = 0;
    int current = 0;
    for (unsigned at = 0; at < text.length;) {
        Utf8CharC c = DecodeUtf8(text, at);
        // Bytes that are no UTF-8 decode as the replacement mark.
        std::string bytes = c.code == replacementChar ? "\xef\xbf\xbd"
                                                      : std::string(text.data + at, c.length);
        at += c.length;
        if (c.code == '\n') {
            label = Append(label, run, fonts[static_cast<size_t>(current)].first);
            run.clear();
            runCharacters = 0;
            XmString separator = XmStringSeparatorCreate();
            label = label ? XmStringConcatAndFree(label, separator) : separator;
            continue;
        }
        if (GlyphFontC::TakesNoRoom(c.code))
            continue;
        int font = holder(c.code);
        if (font < 0) {
            font = 0;
            bytes = XftCharExists(display, fonts[0].second, replacementChar) ? "\xef\xbf\xbd" : "?";
        }
        if (font != current || runCharacters == longestRun) {
            label = Append(label, run, fonts[static_cast<size_t>(current)].first);
            run.clear();
            runCharacters = 0;
            current = font;
        }
        run += bytes;
        runCharacters++;
    }
    label = Append(label, run, fonts[static_cast<size_t>(current)].first);
    return label ? label : XmStringCreateLocalized(XtText(""));
}
