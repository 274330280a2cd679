// The widget's resources, read in a fixed order at construction, and the
// area's first size.
#include "richtext/MimeRichTextC.h"

#include "foundation/Trace.h"
#include "richtext/RichDefaultFont.h"
#include "richtext/TextMeasure.h"
#include "shell/Resources.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace {

// Turns resource settings and creation arguments into the state in RichScreenP, then derives pixel
// sizes, focus handling and the charset from it. ReadResources sets fonts, spacing, margins and
// the wanted grid before it calls ReadColors and ReadTextResources, which need the fonts already
// named. SizeArea later multiplies the stored rows and columns by the font's measures, records the
// result as the requested size, and passes it to the outer form. RowCount and ColumnCount run that
// arithmetic backwards, so a change to one formula has to be matched in the other.
const char* const richClass = "MimeRichTextC";

RichTextType TextTypeFromName(const StringC& name)
{
    static const struct {
        const char* name;
        RichTextType type;
    } names[] = {{"rich", RichTextType::Richtext},
                 {"richtext", RichTextType::Richtext},
                 {"text/richtext", RichTextType::Richtext},
                 {"enriched", RichTextType::Enriched},
                 {"text/enriched", RichTextType::Enriched},
                 {"html", RichTextType::Html},
                 {"x-html", RichTextType::Html},
                 {"text/x-html", RichTextType::Html},
                 {"text/html", RichTextType::Html}};
    // The first match wins; a name not in the table falls through to Plain, so an unknown type is
    // shown as plain text instead of being refused.
    for (const auto& n : names) {
        if (name.Equals(CharSpanC(n.name), 0, false))
            return n.type;
    }
    return RichTextType::Plain;
}

// A row height below 1 would make row counts divide by zero.
int ClampSpacing(int spacing, int lineHeight)
{
    // With a line height of 14 the floor is -13: a spacing of -20 becomes -13, leaving a row
    // height of 1, while -3 passes unchanged.
    return std::max(spacing, 1 - lineHeight);
}

}  // namespace

StringC MimeRichTextC::NormalizeCharsetName(const StringC& name)
{
    // Drops only the hyphen after the prefix, so "iso-8859-1" becomes "iso8859-1", the form found
    // at the end of X font names. The length test leaves a bare "iso-" as it is, and the prefix
    // keeps its case.
    if (name.length > 4 && strncasecmp(name.data, "iso-", 4) == 0)
        return StringC(CharSpanC(name.data, 3)) +
               StringC(CharSpanC(name.data + 4, name.length - 4));
    return name;
}

void MimeRichTextC::ReadResources(ArgList args, Cardinal count)
{
    RichScreenP* p = priv;
    Widget w = MainWidget();
    auto str = [w](const char* name, const char* def) {
        return GetStringSubresource(richClass, w, name, def);
    };
    auto num = [w](const char* name, int def) {
        return GetIntSubresource(richClass, w, name, def);
    };
    auto flag = [w](const char* name, bool def) {
        return GetBooleanSubresource(richClass, w, name, def ? True : False) != False;
    };
    p->fontName = str("font", richDefaultFont);
    p->font.SetName(p->fontName.data);
    p->fixedFontName = str("fixedFont", richDefaultFont);
    p->fixedFont.SetName(p->fixedFontName.data);
    // The raw spacing waits in a local until both fonts and forceFixed are stored, so that
    // LineHeight sees them when the clamp runs.
    int spacing = num("lineSpacing", 1);
    p->forceFixed = flag("forceFixed", false);
    p->lineSpacing = ClampSpacing(spacing, p->LineHeight());
    p->marginWidth = std::max(0, num("marginWidth", 5));
    p->marginHeight = std::max(0, num("marginHeight", 5));
    p->marginWidth2 = 2 * p->marginWidth;
    p->marginHeight2 = 2 * p->marginHeight;
    p->singleLine = flag("singleLine", false);
    int columns = num("columnCount", 0);
    int rows = num("rowCount", 0);
    // Creation arguments override the rowCount and columnCount resources, and a repeated argument
    // replaces the earlier one. Names match in any case.
    for (Cardinal i = 0; i < count; ++i) {
        if (strcasecmp(args[i].name, "rows") == 0)
            rows = static_cast<int>(args[i].value);
        else if (strcasecmp(args[i].name, "columns") == 0)
            columns = static_cast<int>(args[i].value);
    }
    // Placed after the argument loop, so that a single-line widget keeps one row whatever the
    // resources or arguments asked for.
    if (p->singleLine)
        rows = 1;
    p->initialRows = rows;
    p->initialColumns = columns;
    // A tab stop of 0 would never advance the pen.
    p->tabStop = std::min(255, std::max(1, num("tabStop", 8)));
    p->indentWidth = num("indentWidth", 32);
    p->autoScrollInterval = num("autoScrollInterval", 10);
    p->maxTextLength = num("maxTextLength", 200000);
    p->timerOk = flag("timerOk", true);
    p->textType = TextTypeFromName(str("textType", "plain"));
    // A single-line widget takes this as set, and the resource is then not even looked up.
    p->resizeWidth = p->singleLine || flag("resizeWidth", false);
    // Both calls come last because ReadTextResources measures the excerpt prefix in p->font and
    // searches p->fontName for a charset.
    ReadColors();
    ReadTextResources();
}

void MimeRichTextC::ReadColors()
{
    RichScreenP* p = priv;
    Widget w = MainWidget();
    p->foreground = GetPixelSubresource(richClass, w, "foreground", "XtDefaultForeground");
    p->background = GetPixelSubresource(richClass, w, "background", "XtDefaultBackground");
    // The defaults form a chain: urlColor falls back to the foreground and linkColor to urlColor,
    // so these reads must stay in this order.
    p->urlColor = GetPixelSubresource(richClass, w, "urlColor", p->foreground);
    p->linkColor = GetPixelSubresource(richClass, w, "linkColor", p->urlColor);
    p->highlightColor = GetPixelSubresource(richClass, w, "highlightColor", p->foreground);
    // XOR of the two pixels: applied to the foreground it gives the background, and applied again
    // it restores the foreground. SetForeground and SetBackground must recompute it.
    p->highlightPixel = p->foreground ^ p->background;
    if (p->highlightForm)
        XtVaGetValues(p->highlightForm, XmNbackground, &p->formBackground, nullptr);
    XtVaSetValues(p->area, XmNbackground, p->background, XmNforeground, p->foreground, nullptr);
}

void MimeRichTextC::ReadTextResources()
{
    RichScreenP* p = priv;
    Widget w = MainWidget();
    auto str = [w](const char* name, const char* def) {
        return GetStringSubresource(richClass, w, name, def);
    };
    auto flag = [w](const char* name, bool def) {
        return GetBooleanSubresource(richClass, w, name, def ? True : False) != False;
    };
    // Needs fontName, which ReadResources has already stored, because the charset may come from
    // the font's name.
    SetupCharset(str("charset", ""));
    p->excerptPrefix = str("excerptPrefix", "> ");
    p->prefixWidth = static_cast<int>(
        MeasureOf(p->font).Width(p->excerptPrefix.data, p->excerptPrefix.length));
    p->tabTraverses = flag("tabTraverses", false);
    p->deleteMeansBackspace = flag("deleteMeansBackspace", false);
    p->emacsMode = flag("emacsMode", false);
    // Looked up on the drawing area, not on the main widget as the strings above are.
    p->translations = GetStringSubresource(richClass, p->area, "translations", "");
    p->translations.Trim();
    ParseCharClass(str("charClass", "").data);
    p->editable = flag("editable", true);
    float rate = GetFloatSubresource(richClass, w, "cursorBlinkRate", 1.0f);
    float percent = GetFloatSubresource(richClass, w, "cursorOnPercent", 75.0f);
    // A rate of 1 with 75 percent gives a period of 1000, split into 750 on and 250 off. The off
    // time is the remainder, so rounding cannot make the two miss the period. A rate of zero or
    // less makes both times 0.
    int period = rate > 0 ? static_cast<int>(1000 / rate) : 0;
    p->cursorOnTime = static_cast<int>(period * percent / 100);
    p->cursorOffTime = period - p->cursorOnTime;
    p->webBrowserCommand = str("webBrowserCommand", "x-www-browser %s");
}

void MimeRichTextC::SetupCharset(const StringC& resource)
{
    RichScreenP* p = priv;
    StringC name("us-ascii");
    // Precedence runs from weakest to strongest: "us-ascii", then the tail of the font name from
    // "iso8859" to its end, then a charset resource that is not empty. A font name ending in
    // "-iso8859-1" thus yields "iso8859-1".
    const char* from = p->fontName.Find(CharSpanC("iso8859"), 0, false);
    if (from)
        name = StringC(
            CharSpanC(from, p->fontName.length - static_cast<unsigned>(from - p->fontName.data)));
    if (resource.length)
        name = resource;
    name = NormalizeCharsetName(name);
    if (Tracing(2))
        Trace(2, "Character set is %s", name.data);
    p->charsetName = name;
    p->SetOwnCharset(name);
}

// The outer form neither grows with its children nor tells a parent their
// size, so it asks from the start for the rows and columns wanted: a grid
// would otherwise give the text a sliver.
static void FitOuterForm(RichScreenP* p)
{
    // Reads requestedWidth and requestedHeight, so SizeArea must store them first. Without a
    // frame, or with neither rows nor columns asked for, the form keeps its own size.
    if (!p->frame || (p->initialRows < 1 && p->initialColumns < 1))
        return;
    Dimension shadow = 0;
    XtVaGetValues(p->frame, XmNshadowThickness, &shadow, nullptr);
    // Highlight and shadow are counted on both sides: 2 and 2 give an edge of 8.
    int edge = 2 * (p->highlightThickness + shadow);
    if (p->initialColumns >= 1)
        XtVaSetValues(p->outerForm, XmNwidth,
                      static_cast<Dimension>(p->requestedWidth + edge +
                                             (p->vsbAlwaysOn ? p->vsbRoom : 0)),
                      nullptr);
    if (p->initialRows >= 1)
        XtVaSetValues(p->outerForm, XmNheight,
                      static_cast<Dimension>(p->requestedHeight + edge +
                                             (p->hsbAlwaysOn ? p->hsbRoom : 0)),
                      nullptr);
}

void MimeRichTextC::SizeArea()
{
    RichScreenP* p = priv;
    Dimension width = 0, height = 0;
    // The area's present size is the starting point, so a dimension with no rows or columns asked
    // for stays as it is.
    XtVaGetValues(p->area, XmNwidth, &width, XmNheight, &height, nullptr);
    if (p->initialColumns >= 1)
        width = static_cast<Dimension>(p->marginWidth2 + p->initialColumns * p->AverageCharWidth());
    // Ten rows with a step of 15, margins totalling 10 and a spacing of 1 give 150 + 10 - 1 + 2 =
    // 161. SetSize uses the same formula.
    if (p->initialRows >= 1)
        height = static_cast<Dimension>(p->initialRows * p->LineStep() + p->marginHeight2 -
                                        p->lineSpacing + 2);
    XtVaSetValues(p->area, XmNwidth, width, XmNheight, height, nullptr);
    p->requestedWidth = width;
    p->requestedHeight = height;
    p->textWidth = p->viewWidth = width;
    p->textHeight = p->viewHeight = height;
    FitOuterForm(p);
}

void MimeRichTextC::InstallFocusHandler()
{
    Widget shell = XtParent(priv->area);
    while (shell && !XtIsShell(shell))
        shell = XtParent(shell);
    // This value stands if no shell is found above the area.
    unsigned char policy = XmEXPLICIT;
    if (shell)
        XtVaGetValues(shell, XmNkeyboardFocusPolicy, &policy, nullptr);
    // Under the pointer policy, focus follows the pointer into and out of the window, so crossing
    // events are watched in place of focus changes.
    EventMask mask = policy == XmPOINTER ? EnterWindowMask | LeaveWindowMask : FocusChangeMask;
    // The handler holds this object as its client data, so the object must outlive the handler.
    XtAddEventHandler(priv->area, mask, False, FocusHandler, this);
}

int MimeRichTextC::RowCount()
{
    RichScreenP* p = priv;
    if (p->singleLine)
        return 1;
    // Undoes SizeArea's height: 161 - 2 - 10 + 1 = 150, and a step of 15 gives 10 rows. In a
    // scrolled window the visible clip is measured instead. Partial rows are dropped, and less
    // than one pixel of room gives 0.
    int h = (p->InScrolledWindow() ? p->clipHeight - 1 : p->requestedHeight - 2) -
            p->marginHeight2 + p->lineSpacing;
    return h < 1 ? 0 : h / std::max(1, p->LineStep());
}

int MimeRichTextC::ColumnCount()
{
    RichScreenP* p = priv;
    int w = (p->InScrolledWindow() ? p->clipWidth - 1 : p->requestedWidth) - p->marginWidth2;
    return w < 1 ? 0 : w / std::max(1, p->AverageCharWidth());
}
