// The screen half of a rich-text widget's private record: the widgets,
// the geometry, the soft lines, the colours and graphics context, the
// cursor and the callbacks.  It is the document record's display side
// (RichTextEnvC), so the readers' refreshes reach the screen layer.
#ifndef QRV_RICHTEXT_RICHSCREENP_H
#define QRV_RICHTEXT_RICHSCREENP_H

#include "foundation/CallbackListC.h"
#include "foundation/WorkCountC.h"
#include "richtext/MimeRichTextP.h"
#include "richtext/RichScreenHostC.h"
#include "richtext/SelectionStateC.h"
#include "richtext/SoftChainC.h"

#include <X11/Intrinsic.h>

#include <vector>

class RichScreenP : public RichTextEnvC, public MimeRichTextP {
public:
    // The widget the record belongs to.
    RichScreenHostC* host;

    Widget scrolledWindow = nullptr;
    Widget clipWindow = nullptr;
    Widget outerForm = nullptr;
    Widget highlightForm = nullptr;
    Widget frame = nullptr;
    Widget vsb = nullptr;
    Widget hsb = nullptr;
    Widget area = nullptr;

    int scrollX = 0;
    int scrollY = 0;
    int textWidth = 0;  // the area's size available to text
    int textHeight = 0;
    int viewWidth = 0;  // the same without bars
    int viewHeight = 0;
    int docWidth = 0;
    int docHeight = 0;
    int clipWidth = 0;
    int clipHeight = 0;
    int vsbMax = 0;
    int hsbMax = 0;
    bool vsbShown = false;
    bool hsbShown = false;
    bool vsbAlwaysOn = false;
    bool hsbAlwaysOn = false;
    int vsbRoom = 0;
    int hsbRoom = 0;
    int formRightOffset = 0;
    int formBottomOffset = 0;
    int prefixWidth = 0;
    int maxTextLength = 200000;

    bool realized = false;
    Window window = 0;
    GC gc = nullptr;
    Pixmap stipple = 0;
    Pixmap pixmap = 0;
    // What the graphics context holds, so it changes only when a piece
    // needs another font or colour.
    Font gcFont = 0;
    Pixel gcForeground = 0;
    int pixmapWidth = 0;
    int pixmapHeight = 0;

    Pixel foreground = 0;
    Pixel background = 0;
    Pixel urlColor = 0;
    Pixel linkColor = 0;
    Pixel highlightPixel = 0;  // foreground XOR background
    Pixel highlightColor = 0;
    Pixel formBackground = 0;
    int highlightThickness = 0;

    int marginWidth = 5;
    int marginHeight = 5;
    int marginWidth2 = 10;
    int marginHeight2 = 10;
    int requestedWidth = 0;
    int requestedHeight = 0;
    int initialRows = 0;  // after the caller's "rows" and "columns"
    int initialColumns = 0;
    int indentWidth = 32;
    int lineSpacing = 1;
    bool resizeWidth = false;
    bool hasFocus = false;
    bool tabTraverses = false;
    bool timerOk = true;
    int tabStop = 8;
    int cursorOnTime = 750;
    int cursorOffTime = 250;
    int autoScrollInterval = 10;
    StringC webBrowserCommand;
    StringC charsetName;
    StringC fontName;
    StringC fixedFontName;
    StringC translations;
    XtTranslations ownerBindings = nullptr;
    bool emacsMode = false;
    bool deleteMeansBackspace = false;

    CallbackListC cursorMoveCallbacks;
    CallbackListC textChangeCallbacks;
    CallbackListC linkCallbacks;
    SelectionStateC sel;

    SoftChainC softLines;
    // Set while the bars are placed, so the reformat a bar causes does not
    // place them again; and when that reformat needs the whole area drawn.
    bool placingBars = false;
    bool fullRedrawPending = false;
    // Some laid-out soft line is centred or flush right: only those move
    // when the text or the document width changes.
    bool widthBoundLines = false;
    // Every line past the laid-out ones lies this far below its stored top
    // and bottom: an edit above them moves them all at once, and each takes
    // the shift when it is laid out.
    int unplacedShift = 0;
    int ShiftOf(const TextLineC* line) const
    {
        SoftLineC* end = softLines.LaidOut().last;
        return !end || line->Number() > end->owner->Number() ? unplacedShift : 0;
    }

    // The owner moved the cursor before the widget was first shown; the
    // first exposure keeps it there instead of at the top.
    bool cursorPlaced = false;
    bool cursorDrawn = false;
    // Where and how the drawn cursor was drawn, so it is erased exactly.
    int cursorX = 0;
    int cursorTop = 0;
    int cursorBottom = 0;
    bool cursorBeam = false;
    int bracketDepth = 0;
    XtIntervalId blinkTimer = 0;

    // Characters measured by the layout since construction.
    long long charsMeasured = 0;
    // Soft lines every widget has made: the work of the lazy layout,
    // which grows with what is shown, not with the text.
    static inline WorkCountC softLinesBuilt;
    // Full layouts and redraws done.
    long formatCount = 0;
    long drawCount = 0;
    long softLinesDrawn = 0;

    explicit RichScreenP(RichScreenHostC* owner);
    ~RichScreenP() override;

    // The display side of the document.
    bool ColorNameToPixel(const char* name, unsigned long* pixel) override;
    StringC PixelToColorName(unsigned long pixel) override;
    void BusyCursor(bool on) override;
    void GiveUpSelection() override;
    void Refresh() override;
    void FormatLine(TextLineC* line) override;
    void TextChanged() override;

    // Metrics of the font that draws plain text.
    RichFontC& MainFont() { return forceFixed ? fixedFont : font; }
    int AverageCharWidth();
    int LineHeight();
    int LineStep() { return LineHeight() + lineSpacing; }
    bool InScrolledWindow() const { return scrolledWindow != nullptr; }
    Display* GetDisplay() const { return XtDisplay(area); }
};

#endif
