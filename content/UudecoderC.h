// Reads x-uuencoded data in the program itself, line by line as blocks of
// it arrive, the way the widest-spread reader of mail reads it, so that a
// part decodes here as it does for the recipient's other programs:
//
// - The data starts after the first line "begin <mode> [name]" whose mode
//   is an octal number (blanks around it and a sign allowed); the name
//   never decides anything.  Lines end at LF, CR LF or CR.
// - Each later line up to one that is "end" (blanks around it allowed), or
//   up to the end of the input, gives the byte count its first character
//   encodes; the characters those bytes need come next ("`" and " " both
//   stand for zero), a line that lacks some counts them as zero, and what
//   follows them is ignored.
// - Flaws: no such "begin" line, an empty line before the end, and a
//   character outside " " to "`" among those a line needs.  After a flaw
//   nothing more is decoded.
#ifndef QRV_CONTENT_UUDECODERC_H
#define QRV_CONTENT_UUDECODERC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

class CoderIoC;

class UudecoderC {
public:
    // Decodes what block completes into io's output; final says the input
    // ends after it.
    void Decode(CoderIoC& io, const CharSpanC& block, bool final);

    // Empty while the data is sound so far (and, after the final block,
    // when it was); otherwise why it is not uuencoded data.
    const StringC& Flaw() const { return flaw; }

private:
    enum class Stage { Begin, Data, End };

    void TakeLine(CoderIoC& io);
    void DecodeLine(CoderIoC& io);

    Stage stage = Stage::Begin;
    StringC line;
    bool afterCr = false;  // a CR ended the last line; an LF next belongs to it
    unsigned lineNumber = 0;
    StringC flaw;
};

#endif
