// What the screen half of a widget's private record asks of the widget it
// belongs to: laying out and drawing the whole document, laying out one
// line, and calling the text-change callbacks with the widget's handle.
// The record reaches its widget only through this.
#ifndef QRV_RICHTEXT_RICHSCREENHOSTC_H
#define QRV_RICHTEXT_RICHSCREENHOSTC_H

class TextLineC;

class RichScreenHostC {
public:
    virtual void Refresh() = 0;
    virtual void FormatLine(TextLineC* line) = 0;
    virtual void TextChanged() = 0;

protected:
    ~RichScreenHostC() = default;
};

#endif
