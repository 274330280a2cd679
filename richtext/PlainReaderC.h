// The plain-text reader (html is read as plain): each line of the text
// is one line of the document, its URLs found line by line.
#ifndef QRV_RICHTEXT_PLAINREADERC_H
#define QRV_RICHTEXT_PLAINREADERC_H

#include "richtext/RichReaderC.h"

class PlainReaderC : public RichReaderC {
public:
    using RichReaderC::RichReaderC;

protected:
    void ReadText() override;
};

#endif
