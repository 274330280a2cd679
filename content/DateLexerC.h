// Cuts a date text into the tokens of the date grammar: numbers, the words
// of months, days, zones, units and am/pm, and single characters.  Blanks
// and parenthesised comments (which nest) are skipped.
#ifndef QRV_CONTENT_DATELEXERC_H
#define QRV_CONTENT_DATELEXERC_H

class DateLexerC {
public:
    explicit DateLexerC(const char* text);

    // Returns the next token kind and sets value (a number, a month number,
    // a zone offset, a unit, a meridian); 0 at the end of the text.  A bad
    // comment and a number of more than 2147483647 give '?', which no date
    // accepts.
    int Next(long long& value);

private:
    // sign is 0 for an unsigned number, else '+' or '-'.
    int Number(int sign, long long& value);
    int Word(long long& value);

    const unsigned char* pos;
};

#endif
