// The settings callers change after construction, and the callback lists.
#include "richtext/MimeRichTextC.h"

#include "richtext/TextMeasure.h"
#include "richtext/RichWriterC.h"

#include <Xm/Xm.h>
#include <Xm/XmIm.h>

namespace {

// Sets change pending and refreshes unless redraw is deferred.
void Changed(MimeRichTextC* w)
{
    w->priv->changePending = true;
    // While redraw is deferred, only the mark is left, so several settings can be changed without
    // a refresh for each.
    if (w->priv->deferCount == 0)
        w->Refresh();
}

}  // namespace

void MimeRichTextC::SetFont(const char* name)
{
    RichScreenP* p = priv;
    // Rows and columns are counted in the old font, before it is replaced, so SetSize can ask for
    // the same grid in the new one. Eighty columns stay eighty while the pixel width changes.
    int rows = RowCount();
    int columns = ColumnCount();
    p->fontName = name;
    p->font.SetName(name);
    // The stored width belongs to the old font and must be measured again after SetName.
    p->prefixWidth = static_cast<int>(
        MeasureOf(p->font).Width(p->excerptPrefix.data, p->excerptPrefix.length));
    Widget shell = MainWidget();
    // SetSize is given the enclosing shell, or null if the climb finds none.
    while (shell && !XtIsShell(shell))
        shell = XtParent(shell);
    SetSize(rows, columns, shell);
    if (p->realized)
        SetInputFont();
    Changed(this);
}

void MimeRichTextC::SetFixedFont(const char* name)
{
    priv->fixedFontName = name;
    priv->fixedFont.SetName(name);
    Changed(this);
}

void MimeRichTextC::SetForceFixed(bool on)
{
    // An unchanged value returns early, which saves a refresh.
    if (priv->forceFixed == on)
        return;
    priv->forceFixed = on;
    Changed(this);
}

void MimeRichTextC::SetBackground(Pixel pixel)
{
    priv->background = pixel;
    // Must follow either colour, or highlightPixel would no longer turn one into the other.
    priv->highlightPixel = priv->foreground ^ priv->background;
    XtVaSetValues(priv->area, XmNbackground, pixel, nullptr);
    // The input method is told separately, and only once the widget is realized.
    if (priv->realized)
        XmImVaSetValues(priv->area, XmNbackground, pixel, nullptr);
    Changed(this);
}

void MimeRichTextC::SetForeground(Pixel pixel)
{
    priv->foreground = pixel;
    priv->highlightPixel = priv->foreground ^ priv->background;
    XtVaSetValues(priv->area, XmNforeground, pixel, nullptr);
    if (priv->realized)
        XmImVaSetValues(priv->area, XmNforeground, pixel, nullptr);
    Changed(this);
}

void MimeRichTextC::SetTextType(RichTextType type)
{
    // Takes effect without a refresh; the next paste reads it to decide whether enriched text may
    // be accepted.
    priv->textType = type;
}

void MimeRichTextC::SetEditable(bool on)
{
    RichScreenP* p = priv;
    if (p->editable == on)
        return;
    p->editable = on;
    // Before realization only the flag changes. Afterwards the input method is registered or
    // dropped to match it.
    if (!p->realized)
        return;
    if (on)
        RegisterInputMethod();
    else
        XmImUnregister(p->area);
}

void MimeRichTextC::SetResizeWidth(bool on)
{
    if (priv->resizeWidth == on)
        return;
    priv->resizeWidth = on;
    Changed(this);
}

void MimeRichTextC::SetExcerptPrefix(const CharSpanC& prefix)
{
    // Prefix and width change together, and the width is measured from the stored copy.
    priv->excerptPrefix = StringC(prefix);
    priv->prefixWidth = static_cast<int>(
        MeasureOf(priv->font).Width(priv->excerptPrefix.data, priv->excerptPrefix.length));
    Changed(this);
}

void MimeRichTextC::SetSize(int rows, int columns, Widget w)
{
    RichScreenP* p = priv;
    // The inverse of ColumnCount for an area outside a scrolled window: 80 columns of 7 with
    // margins totalling 10 give 570, and (570 - 10) / 7 is 80 again.
    int width = columns * p->AverageCharWidth() + p->marginWidth2;
    // A single-line widget ignores the rows asked for.
    int height = (p->singleLine ? 1 : rows) * p->LineStep() + p->marginHeight2 - p->lineSpacing + 2;
    SetAreaSize(width, height, w);
}

void MimeRichTextC::SetSensitive(bool on)
{
    Widget w = MainWidget();
    if ((XtIsSensitive(w) != False) == on)
        return;
    XtSetSensitive(w, on);
    DrawScreen();
}

void MimeRichTextC::SetEmacsMode(bool on)
{
    if (priv->emacsMode == on)
        return;
    // The flag is stored before InstallTranslations is called, so that the new value is in place
    // when the bindings are set up.
    priv->emacsMode = on;
    InstallTranslations();
}

void MimeRichTextC::SetDeleteMeansBackspace(bool on)
{
    if (priv->deleteMeansBackspace == on)
        return;
    priv->deleteMeansBackspace = on;
    InstallTranslations();
}

void MimeRichTextC::SetCharset(const StringC& name)
{
    // Uses the same name form as SetupCharset, so "iso-8859-1" and "iso8859-1" are looked up as
    // one charset.
    priv->charsetIndex = priv->FindOrAddCharset(CharSpanC(NormalizeCharsetName(name)));
}

void MimeRichTextC::AddCursorMoveCallback(CallbackFn fn, void* data)
{
    // Function and data are handed over as a pair; removal is given the same two values.
    AddCallback(priv->cursorMoveCallbacks, fn, data);
}

void MimeRichTextC::RemoveCursorMoveCallback(CallbackFn fn, void* data)
{
    RemoveCallback(priv->cursorMoveCallbacks, fn, data);
}

void MimeRichTextC::TextChanged()
{
    // The callbacks receive this object, so they can query it for the new text.
    CallCallbacks(priv->textChangeCallbacks, this);
}

void MimeRichTextC::AddTextChangeCallback(CallbackFn fn, void* data)
{
    AddCallback(priv->textChangeCallbacks, fn, data);
}

void MimeRichTextC::RemoveTextChangeCallback(CallbackFn fn, void* data)
{
    RemoveCallback(priv->textChangeCallbacks, fn, data);
}

void MimeRichTextC::AddLinkCallback(CallbackFn fn, void* data)
{
    AddCallback(priv->linkCallbacks, fn, data);
}

void MimeRichTextC::RemoveLinkCallback(CallbackFn fn, void* data)
{
    RemoveCallback(priv->linkCallbacks, fn, data);
}
