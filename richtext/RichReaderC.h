// The base of the readers that turn text in one of the input forms (plain
// text, text/richtext, text/enriched) into document runs at the current
// run of a rich-text record.  Read is the shared frame (busy cursor for
// long texts, the text type while reading, ">From " unquoting at the start,
// the final flush and change report); each form reads its characters.  No
// input is rejected.
#ifndef QRV_RICHTEXT_RICHREADERC_H
#define QRV_RICHTEXT_RICHREADERC_H

#include "richtext/MimeRichTextP.h"

class RichReaderC {
public:
    RichReaderC(MimeRichTextP& record, RichTextType type) : doc(record), type(type) {}
    virtual ~RichReaderC() = default;

    void Read(const CharSpanC& input);

protected:
    MimeRichTextP& doc;
    CharSpanC text;
    unsigned pos = 0;

    virtual void ReadText() = 0;

    bool AtEnd() const { return pos >= text.length; }
    char At(unsigned i) const { return i < text.length ? text.data[i] : '\0'; }
    // With unquoting on: skips the ">" of a ">From " at pos.
    void Unquote();
    // pos is at "<": reads "/" and the name up to ">" and moves past it;
    // without a ">" the name is empty and pos stays after "<" or "</".
    void ReadCommand(bool& closing, CharSpanC& name);
    // The index of the next character at or after pos that is a or b, or
    // the end.
    unsigned NextOf(char a, char b) const;
    // After an unknown command: one space unless the pending text is empty
    // or already ends in white space.
    void SpaceForUnknown();

private:
    RichTextType type;
};

#endif
