// The texts an attachment's header lines are made of: parameter values,
// file names, descriptions and the other-parameters text the user typed.
// Every function gives one header line's worth of text: whatever the input
// holds, the result holds no CR, LF or NUL, so it can neither end the
// header block nor start a line of its own.
#ifndef QRV_COMPOSE_PARAMTEXT_H
#define QRV_COMPOSE_PARAMTEXT_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

// The text with every CR, LF and NUL turned into a blank.
StringC OneLine(const CharSpanC& text);

// A parameter value ready to stand after "name=".  A value the user quoted
// himself (it begins and ends with a double quote) stays as typed, line
// ends made blanks; any other value becomes an RFC 2045 quoted-string, its
// quotes and backslashes escaped.
StringC QuotedParamValue(const CharSpanC& value);

// Whether the text is an RFC 2045 token: not empty, printable ASCII, no
// blank and none of the tspecials "()<>@,;:\"/[]?=".
bool IsMimeToken(const CharSpanC& text);

// The value of filename=: bare when it is a token, else quoted as above.
StringC FileNameParamValue(const CharSpanC& name);

// How a parameter's value that is a token stands: quoted all the same,
// or bare (filename=notes.txt).
enum class TokenValue { Quoted, Bare };

// name "=" value for a header's parameter list.  A value in ASCII is
// written as QuotedParamValue gives it (or bare when it is a token and
// tokens stand bare).  A value holding 8-bit bytes never goes raw into a
// header: RFC 2231, 4 writes it as name*=utf-8''value with every byte
// outside the attribute characters as %XX, the text in UTF-8 (bytes that
// are no UTF-8 read as iso-8859-1), quotes the user typed around it
// dropped.
StringC ParamAssignment(const CharSpanC& name, const CharSpanC& value, TokenValue tokens);

// A description folded into one line: line ends and the white space around
// them become one blank, and the text is trimmed.
StringC OneLineDescription(const CharSpanC& text);

// The other-parameters text of the attachment description: each line
// trimmed (a ";" that ends it dropped), empty lines left out, the rest
// joined with "; ".
StringC JoinOtherParams(const CharSpanC& text);

#endif
