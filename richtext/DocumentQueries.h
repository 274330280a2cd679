// Questions the windows ask about a document before sending or saving it:
// whether it holds anything, markup, styling that plain text cannot carry,
// 8-bit text or graphics.  Each walks every run of every line.
#ifndef QRV_RICHTEXT_DOCUMENTQUERIES_H
#define QRV_RICHTEXT_DOCUMENTQUERIES_H

class RichDocC;

// No graphic and no text.
bool IsEmpty(const RichDocC& doc);
// Some excerpt, underline or indent, a font code other than the URL mark,
// or any justification (colours and links do not count).
bool HasMarkup(const RichDocC& doc);
// Nothing that needs text/enriched: no underline, colour or justification
// other than flush left and no-fill, and every run whose codes hold more
// than the URL mark holds only charset codes besides it and, as text, only
// 7-bit bytes.
bool IsPlainText(const RichDocC& doc);
bool Has8BitText(const RichDocC& doc);
bool HasGraphics(const RichDocC& doc);
// No text and at most one graphic (true for an empty document).
bool IsOnlyGraphic(const RichDocC& doc);

#endif
