// What the screen half of a widget's private record asks of the widget it
// belongs to: laying out and drawing the whole document, laying out one
// line or the lines up to one, and calling the text-change callbacks with
// the widget's handle.
// The record reaches its widget only through this.
#ifndef QRV_RICHTEXT_RICHSCREENHOSTC_H
#define QRV_RICHTEXT_RICHSCREENHOSTC_H

class TextLineC;

class RichScreenHostC {
public:
    virtual void Refresh() = 0;
    virtual void FormatLine(TextLineC* line) = 0;
    // Lays out the lines after the laid-out ones, through line (the soft
    // lines' chain asks for it); nothing while the widget lays nothing out.
    virtual void LayOutThrough(TextLineC* line) = 0;
    virtual void TextChanged() = 0;

protected:
    ~RichScreenHostC() = default;
};

#endif
