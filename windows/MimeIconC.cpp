/*
 * Reads an icon's look from named resources, measures its label, and answers the rich text's size
 * queries. The image is loaded only when a size is asked for or the icon is drawn, not in the
 * constructor. Changes to label or selection go through Repaint to the owning rich text, which is
 * told whether the size changed. Clicks are recorded first and then passed to the callback lists.
 * The rich text must outlive the icon, since even the destructor uses its drawing area.
 */
#include "windows/MimeIconC.h"

#include "shell/GlyphFontC.h"
#include "shell/Resources.h"
#include "richtext/MimeRichTextC.h"
#include "richtext/RichFontServerC.h"

#include <Xm/Xm.h>

#include <algorithm>

namespace {

const char* const iconClass = "MimeIconC";

// False once the font server is gone or its display is closed; the destructor then skips its calls
// to release the graphics context and font.
bool DisplayUsable()
{
    RichFontServerC* server = CurrentRichFontServer();
    return server && server->DisplayOpen();
}

// Calls fn (line) for each line of the text; an empty text is one empty
// line.
template <class Fn>
void ForEachLine(const StringC& text, Fn fn)
{
    CharSpanC rest(text);
    while (true) {
        const char* end = rest.Find('\n');
        if (!end) {
            fn(rest);
            return;
        }
        // With "ab\ncd" the length is 2, so the first line is "ab" and the rest starts at 3 with 5
        // - 2 - 1 = 2 characters. A text ending in a newline yields a last, empty line.
        unsigned length = static_cast<unsigned>(end - rest.data);
        fn(rest(0, length));
        rest = rest(length + 1, rest.length - length - 1);
    }
}

}  // namespace

MimeIconC::MimeIconC(const char* iconName, MimeRichTextC* owningText)
    : name(iconName ? iconName : ""), richText(owningText)
{
    // The order matters: ReadResources supplies the label and font that ComputeLabelSize measures,
    // and sets ownFont, which TakeGc tests.
    ReadResources();
    ComputeLabelSize();
    TakeGc();
    SetupAnimation();
}

void MimeIconC::ReadResources()
{
    Widget area = richText->TextArea();
    const char* n = name.data;
    background = GetNamedPixelSubresource(iconClass, n, "background", area, "White");
    foreground = GetNamedPixelSubresource(iconClass, n, "foreground", area, "Black");
    // The selected colours default to the normal pair exchanged, so foreground and background must
    // have been read already.
    selectedBackground = GetNamedPixelSubresource(iconClass, n, "selectedBackground", area,
                                                  foreground);
    selectedForeground = GetNamedPixelSubresource(iconClass, n, "selectedForeground", area,
                                                  background);
    topShadowColor = GetNamedPixelSubresource(iconClass, n, "topShadowColor", area, "White");
    bottomShadowColor = GetNamedPixelSubresource(iconClass, n, "bottomShadowColor", area, "Black");
    labelSpacing = GetNamedIntSubresource(iconClass, n, "labelSpacing", area, 1);
    labelOffset = GetNamedIntSubresource(iconClass, n, "labelOffset", area, 5);
    marginWidth = GetNamedIntSubresource(iconClass, n, "marginWidth", area, 3);
    marginHeight = GetNamedIntSubresource(iconClass, n, "marginHeight", area, 3);
    shadowType = GetNamedShadowTypeSubresource(iconClass, n, "shadowType", area, XmSHADOW_OUT);
    shadowThickness = GetNamedIntSubresource(iconClass, n, "shadowThickness", area, 2);
    pixmapName = GetNamedStringSubresource(iconClass, n, "pixmap", area, "");
    label = GetNamedStringSubresource(iconClass, n, "labelString", area, "");
    LoadFont(GetNamedStringSubresource(iconClass, n, "font", area, ""));
}

// A font that does not load leaves the display's default font.
void MimeIconC::LoadFont(const StringC& fontName)
{
    RichFontServerC* server = CurrentRichFontServer();
    if (!server)
        return;
    if (fontName.length)
        font = server->LoadFont(server->SizedName(fontName.data).data);
    // Only a font loaded for this icon is freed in the destructor; the default font is borrowed
    // from the server. Without a server, font stays null and the label is neither measured nor
    // drawn.
    ownFont = font != nullptr;
    if (!font)
        font = server->DefaultFont();
}

void MimeIconC::TakeGc()
{
    XGCValues values;
    values.function = GXcopy;
    values.plane_mask = AllPlanes;
    values.line_width = 0;
    values.line_style = LineSolid;
    values.fill_style = FillSolid;
    values.graphics_exposures = True;
    values.clip_mask = None;
    XtGCMask mask = GCFunction | GCPlaneMask | GCLineWidth | GCLineStyle | GCFillStyle |
                    GCGraphicsExposures | GCClipMask;
    if (ownFont) {
        values.font = font->fid;
        mask |= GCFont;
    }
    // XtAllocateGC may share this context with other users, and only the fields listed here may be
    // changed. Their values cannot be relied on between uses, which is why DrawLabel sets the
    // foreground itself.
    XtGCMask dynamic = GCForeground | GCClipMask | GCClipXOrigin | GCClipYOrigin;
    gc = XtAllocateGC(richText->TextArea(), 0, mask, &values, dynamic, 0);
}

MimeIconC::~MimeIconC()
{
    bool displayOpen = DisplayUsable();
    // Leaving the animation comes first, so the shared timer no longer steps an icon that is being
    // taken apart.
    QuitAnimation(displayOpen);
    if (displayOpen) {
        if (gc)
            XtReleaseGC(richText->TextArea(), gc);
        if (ownFont)
            CurrentRichFontServer()->FreeFont(font);
    }
    image.reset();
    DeleteCallbacks(singleClickCallbacks);
    DeleteCallbacks(doubleClickCallbacks);
    DeleteCallbacks(menuCallbacks);
}

void MimeIconC::ComputeLabelSize()
{
    labelWidth = 0;
    labelHeight = 0;
    // The width is that of the widest line; the height adds up all lines, with spacing only
    // between them. Three lines with ascent 10, descent 3 and spacing 1 give 3 * 13 + 2 = 41; an
    // empty label still counts as one line, 13 high.
    int lines = 0;
    ForEachLine(label, [this, &lines](const CharSpanC& line) {
        ++lines;
        if (!font)
            return;
        int width = GlyphFontC::Of(XtDisplay(richText->TextArea()), font).Width(line);
        labelWidth = std::max(labelWidth, width);
        labelHeight += font->ascent + font->descent;
    });
    labelHeight += labelSpacing * (lines - 1);
}

// The label block centred in the inner box, one line below the other.
void MimeIconC::DrawLabel(Drawable d, int x, int innerY, int innerHeight)
{
    if (!font)
        return;
    Display* display = XtDisplay(richText->TextArea());
    XSetForeground(display, gc, foreground);
    // A label 41 high in an inner height of 50 starts (50 - 41) / 2 = 4 below innerY. Text is
    // drawn at its baseline, so with ascent 10 the first line goes to innerY + 14.
    int y = innerY + (innerHeight - labelHeight) / 2;
    ForEachLine(label, [&](const CharSpanC& line) {
        y += font->ascent;
        // An empty line draws nothing but still moves y down, matching the height ComputeLabelSize
        // counted for it.
        if (line.length)
            GlyphFontC::Of(display, font).Draw(d, gc, x, y, line);
        y += font->descent + labelSpacing;
    });
}

void MimeIconC::SetLabel(const CharSpanC& text)
{
    if (label.Equals(text))
        return;
    // The old size is kept for comparison, so a new label of equal size is repainted without a new
    // layout.
    int oldWidth = labelWidth, oldHeight = labelHeight;
    label = StringC(text);
    ComputeLabelSize();
    Repaint(labelWidth != oldWidth || labelHeight != oldHeight);
}

void MimeIconC::Repaint(bool sizeChanged)
{
    richText->RedrawGraphic(this, sizeChanged);
}

void MimeIconC::Select()
{
    if (selected)
        return;
    // Selection changes only the look, never the size, hence the false passed to Repaint.
    selected = true;
    Repaint(false);
}

void MimeIconC::Deselect()
{
    if (!selected)
        return;
    selected = false;
    Repaint(false);
}

void MimeIconC::PixmapFile(StringC& out)
{
    out = pixmapName;
}

// Tried again at every size query and drawing until an image loads.
void MimeIconC::LoadPixmap()
{
    if (image)
        return;
    Display* d = XtDisplay(richText->TextArea());
    if (!RootWindowOfScreen(DefaultScreenOfDisplay(d)))
        return;
    StringC file;
    PixmapFile(file);
    if (file.length)
        image = LoadImageFile(file);
    // If the file chosen by an overriding PixmapFile does not load, the `pixmap` resource is
    // tried. When both name the same file, the second attempt is skipped.
    if (!image && pixmapName.length && !pixmapName.Equals(file))
        image = LoadImageFile(pixmapName);
}

// The image in the file, or null when the file gives no pixmap.
std::unique_ptr<PixmapC> MimeIconC::LoadImageFile(const StringC& file)
{
    Screen* screen = DefaultScreenOfDisplay(XtDisplay(richText->TextArea()));
    auto loaded = std::make_unique<PixmapC>(file.data, foreground, background, selectedForeground,
                                            selectedBackground, screen, RootWindowOfScreen(screen),
                                            DefaultColormapOfScreen(screen));
    // Dropping a PixmapC without a pixmap leaves image null, so the size methods add no room for
    // it and a later LoadPixmap tries again.
    if (!loaded->Reg())
        loaded.reset();
    return loaded;
}

int MimeIconC::Width()
{
    // The image must be loaded before measuring, as it adds to the width. With shadow 2, margin 3
    // and a label 40 wide, the sum is 4 + 12 + 40 = 56; an image 32 wide with offset 5 makes it
    // 93.
    LoadPixmap();
    int w = 2 * shadowThickness + 4 * marginWidth + labelWidth;
    if (currentFrame)
        w += static_cast<int>(currentFrame->Width()) + labelOffset;
    if (image)
        w += static_cast<int>(image->Width()) + labelOffset;
    return w;
}

int MimeIconC::Height()
{
    LoadPixmap();
    // Label, frame and image stand side by side, so only the tallest counts: a label of 13 and an
    // image of 32 give 32, plus shadows and margins.
    int content = labelHeight;
    if (currentFrame)
        content = std::max(content, static_cast<int>(currentFrame->Height()));
    if (image)
        content = std::max(content, static_cast<int>(image->Height()));
    return 2 * shadowThickness + 4 * marginHeight + content;
}

void MimeIconC::TextForm(StringC& out)
{
    out += label;
}

void MimeIconC::SingleClick(XButtonEvent* event)
{
    // The event is copied before the callbacks run, because they read it through ClickEvent. A
    // null event leaves the previously recorded click in place.
    if (event)
        clickEvent = *event;
    CallSingleClickCallbacks();
}

void MimeIconC::DoubleClick(XButtonEvent* event)
{
    if (event)
        clickEvent = *event;
    CallDoubleClickCallbacks();
}

void MimeIconC::PostMenu(XButtonEvent* event)
{
    if (event)
        clickEvent = *event;
    CallMenuCallbacks();
}

void MimeIconC::AddSingleClickCallback(CallbackFn fn, void* data)
{
    AddCallback(singleClickCallbacks, fn, data);
}
void MimeIconC::RemoveSingleClickCallback(CallbackFn fn, void* data)
{
    RemoveCallback(singleClickCallbacks, fn, data);
}
// This can also be called directly, without a click; ClickEvent then returns the last recorded
// event, or a zeroed one if there was none.
void MimeIconC::CallSingleClickCallbacks()
{
    CallCallbacks(singleClickCallbacks, this);
}
void MimeIconC::AddDoubleClickCallback(CallbackFn fn, void* data)
{
    AddCallback(doubleClickCallbacks, fn, data);
}
void MimeIconC::RemoveDoubleClickCallback(CallbackFn fn, void* data)
{
    RemoveCallback(doubleClickCallbacks, fn, data);
}
void MimeIconC::CallDoubleClickCallbacks()
{
    CallCallbacks(doubleClickCallbacks, this);
}
void MimeIconC::AddMenuCallback(CallbackFn fn, void* data)
{
    AddCallback(menuCallbacks, fn, data);
}
void MimeIconC::RemoveMenuCallback(CallbackFn fn, void* data)
{
    RemoveCallback(menuCallbacks, fn, data);
}
void MimeIconC::CallMenuCallbacks()
{
    CallCallbacks(menuCallbacks, this);
}
