// What the document needs from the display side of its widget: colour
// names, the busy cursor, the selection owner and the screen.  The default
// answers are those of a widget that is never shown: no colour names, no
// busy cursor, nothing drawn.  The widget installs its own.
#ifndef QRV_RICHTEXT_RICHTEXTENVC_H
#define QRV_RICHTEXT_RICHTEXTENVC_H

#include "foundation/StringC.h"

class TextLineC;

class RichTextEnvC {
public:
    virtual ~RichTextEnvC() = default;

    // The pixel for a colour name; false (pixel untouched) when unknown.
    virtual bool ColorNameToPixel(const char* name, unsigned long* pixel);
    // The colour name of a pixel; empty when it has none.
    virtual StringC PixelToColorName(unsigned long pixel);
    virtual void BusyCursor(bool on);
    // The document is being emptied while it holds the selection.
    virtual void GiveUpSelection();
    // Lays the whole document out and redraws it.
    virtual void Refresh();
    // Lays one line out anew (after a line split).
    virtual void FormatLine(TextLineC* line);
    // Calls the text-change callbacks.
    virtual void TextChanged();
};

#endif
