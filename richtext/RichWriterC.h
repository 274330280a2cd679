// The writers: a stretch of a rich-text document as plain text,
// text/richtext or text/enriched.  Markup comes from the styles of
// neighbouring runs: where the style changes, the tags of what the old
// style has and the new lacks close, then the new style's own open.  The
// writers only read the document (GetSelection turns write excerpts off
// while it runs).
//
// Both tagged forms escape "<" so that the readers give the text back:
// text/enriched doubles it, text/richtext writes "<lt>".  Wrapping never
// breaks inside a tag's parameter, which is written whole.
#ifndef QRV_RICHTEXT_RICHWRITERC_H
#define QRV_RICHTEXT_RICHWRITERC_H

#include "richtext/MimeRichTextP.h"

class RichWriterC {
public:
    explicit RichWriterC(MimeRichTextP& record) : doc(record) {}

    // Appends the tags from style old to style now; nothing when equal.
    void WriteStateChange(const TextStateC* old, const TextStateC* now, StringC& out,
                          RichForm form);
    // Appends one run's characters, wrapped at width and escaped.
    void WriteText(const CharSpanC& chars, StringC& out, RichForm form, const TextStateC& style,
                   int width);
    // The change from the run before at (the empty style when none) to
    // the run at at.
    void WriteStateAt(const TextPosC& at, StringC& out, RichForm form);
    // One line from from to to; a null from is the start of to's line, a
    // null to the end of from's line.
    void WriteLinePart(const TextPosC* from, const TextPosC* to, StringC& out, RichForm form,
                       int width);
    void WriteLine(TextLineC* line, StringC& out, RichForm form, int width);
    // Everything between a and b, in either order.  With close, every tag
    // still open at the end is closed (forms 1 and 2).
    void WriteRange(TextPosC a, TextPosC b, StringC& out, RichForm form, bool close, int width);
    // The selection with every tag closed once; nothing without one.
    void GetSelection(StringC& out, RichForm form);

private:
    MimeRichTextP& doc;

    void LinePrefix(const TextStateC& style, StringC& out);
    long FreeColumns(StringC& out, RichForm form, const TextStateC& style, int width);
    unsigned LineStart(const StringC& out);
    long LastBreakableSpace(const StringC& out, unsigned lineStart, RichForm form);

    // What is known of the output's last line: where it starts, how far
    // the output was searched for its start, and where the search for a
    // breakable space stopped.
    struct ScanC {
        const StringC* out = nullptr;
        unsigned checked = 0;
        unsigned lineStart = 0;
        unsigned end = 0;
        long space = -1;
        bool inParam = false;
    };
    ScanC scan;
    void WriteRunPart(TextRunC* run, int from, int to, StringC& out, RichForm form, int width);
    void Escaped(const CharSpanC& chunk, StringC& out, RichForm form);
    void Close(const TextStateC& old, const TextStateC& now, const StringC& fonts,
               const StringC& justify, bool colorChanged, bool oldLink, StringC& out);
    void Open(const TextStateC& old, const TextStateC& now, const StringC& fonts,
              const StringC& justify, bool colorChanged, bool newLink, StringC& out);
    void Param(const char* tag, const StringC& value, StringC& out);
};

#endif
