// One header line of a message or body part: its raw text as it stood, its
// key and its decoded value, in a singly linked list of the lines of one
// header block.
#ifndef QRV_CONTENT_HEADERC_H
#define QRV_CONTENT_HEADERC_H

#include "content/HeaderValC.h"
#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <iosfwd>

class HeaderC {
public:
    // text is one header line with its continuation lines.  A Subject
    // value with two or more reply prefixes gets them counted into one
    // ("Re: Re: x" becomes "Re[2]: x"); the raw text stays as given.
    explicit HeaderC(const CharSpanC& text);
    // The name (key) a header line of that text would have, without
    // making the line: the text before its first ":", trimmed.
    static CharSpanC NameOf(const CharSpanC& text);
    // The text without its trailing newlines: the raw text of its line.
    static CharSpanC LineOf(const CharSpanC& text);
    // Appends the value of line (the raw text of a header line) as written,
    // what follows the colon, whatever blanks stand before it, trimmed,
    // with its lines joined where their newlines stood: the value's raw
    // text.
    static void AppendWrittenValue(const CharSpanC& line, StringC& out);
    // Appends the decoded value that the line of raw text line named key
    // would have (see GetValueText), without making the line: what a read
    // that keeps no lines takes.
    static void ValueTextOf(const CharSpanC& line, const CharSpanC& key, StringC& out);
    // Appends a text that holds, each whole, the value text of every header
    // line of block (a stored header block, read as the header scan reads
    // it): a search that does not find a text without line ends in it
    // finds it in no value, without the lines made.  False, appending
    // nothing, when a value may not be its own bytes: the block holds an
    // encoded word ("=?", which unfolding cannot make) or bytes that are
    // not UTF-8.
    static bool AppendBlockValues(const CharSpanC& block, StringC& out);
    // Deletes the value and every later line of the list.
    ~HeaderC();
    HeaderC(const HeaderC&) = delete;
    HeaderC& operator=(const HeaderC&) = delete;

    // Appends the value's decoded text (see HeaderValC::GetText).
    void GetValueText(StringC& out) const;
    // Appends the line as a reader sees it, in UTF-8: a value with encoded
    // words as the key, ": " and its decoded text; any other line as it
    // stands, continuation lines included.
    void AppendShown(StringC& out) const;

    // Appends the line as written with the encoded words of its value
    // decoded (HeaderValC::AppendTextKeepingLines): the decoded form of the
    // raw text, with the same lines, that header rules match.
    void AppendDecodedLine(StringC& out) const;

    // "Header [" raw "]"; at debug level 3 and above the key and value too.
    void Print(std::ostream& out) const;

    // The line as given, continuation lines and their newlines included,
    // trailing newlines removed; written back unchanged.
    StringC raw;
    // The text before the first ":", trimmed; empty without a colon.
    CharSpanC key;
    // The text after the first ":", unfolded and trimmed, decoded; the
    // whole line when it has no colon.
    HeaderValC* value = nullptr;
    HeaderC* next = nullptr;
};

// Parses a block of header lines (as typed in a composition window) into a
// list: a line that begins with a blank or tab continues the one before,
// and a newline after a backslash does not end a line.  Null for a text
// without any line.
HeaderC* ParseHeaders(const CharSpanC& text);

#endif
