// The RFC 1896 text/enriched reader, with the x-color and x-link
// parameters.
#ifndef QRV_RICHTEXT_ENRICHEDREADERC_H
#define QRV_RICHTEXT_ENRICHEDREADERC_H

#include "richtext/RichReaderC.h"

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

#endif
