// The readers that turn text in one of the input forms into document runs
// at the current run of a rich-text record: plain text (html is read as
// plain), text/richtext and text/enriched.  Read is the shared frame (busy
// cursor for long texts, the text type while reading, ">From " unquoting at
// the start, the final flush and change report); each form reads its
// characters.  No input is rejected.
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
    // The index of the next character at or after pos that is one of
    // stops, or the end.
    unsigned NextOf(const char* stops) const;
    // After an unknown command: one space unless the pending text is empty
    // or already ends in white space.
    void SpaceForUnknown();

private:
    RichTextType type;
};

class PlainReaderC : public RichReaderC {
public:
    using RichReaderC::RichReaderC;

protected:
    void ReadText() override;
};

// RFC 1896 text/enriched with the x-color and x-link parameters.
class EnrichedReaderC : public RichReaderC {
public:
    explicit EnrichedReaderC(MimeRichTextP& record) : RichReaderC(record, RichTextType::Enriched) {}

protected:
    void ReadText() override;

private:
    int paramDepth = 0;
    StringC paramCommand;  // an opening x-color or x-link waiting for its param
    StringC paramText;

    void Command();
    void ParamCommand(bool closing, const CharSpanC& name);
    void Newlines();
    void Text(const CharSpanC& chars);
};

// RFC 1341 text/richtext.
class RichtextReaderC : public RichReaderC {
public:
    explicit RichtextReaderC(MimeRichTextP& record) : RichReaderC(record, RichTextType::Richtext) {}

protected:
    void ReadText() override;

private:
    int8_t commentDepth = 0;

    void Command();
    void Breaks(int count);
};

#endif
