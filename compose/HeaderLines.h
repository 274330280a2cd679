// Every header line of an outgoing message, a split piece, an attachment
// part or a saved composition goes into its list through AddHeaderLine,
// which keeps a line from ending early or adding a line of its own, and
// encodes 8-bit values as RFC 2047 words when header encoding is on.
// A header list is a StringListC of complete lines, each ending in "\n";
// a folded value keeps its continuation lines in the same entry.
#ifndef QRV_COMPOSE_HEADERLINES_H
#define QRV_COMPOSE_HEADERLINES_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <vector>

// The text before the first colon, leading colons skipped; the whole line
// when it has none.
CharSpanC HeaderLineName(const CharSpanC& line);

// Whether the line's name is name, ASCII case ignored.
bool HeaderLineIs(const CharSpanC& line, const char* name);

// Makes the line one header line: CR and NUL are dropped, a run of line
// feeds becomes one, a line feed inside gets a blank after it unless a
// blank or tab follows already (a continuation line that holds only white
// space is dropped), and the line ends in one "\n".
void GuardHeaderLine(StringC& line);

// Adds the guarded line to the list.  Unless duplicates are allowed every
// line of the same name (ASCII case ignored) is removed first, so the new
// line replaces them and stands last.  A line equal to one the list holds
// is not added twice.  A line that runs past 78 characters is folded at
// its white space (in address headers between addresses where it can),
// and no line passes 998 octets.  False only when the line needed
// encoding and that failed; the line is then not added.
bool AddHeaderLine(StringC line, StringListC& list, bool allowDuplicates);

// Replaces the line's value (the whole line when it has no colon) by RFC
// 2047 encoded words in the encoding of the send settings, each phrase in
// the charset OutgoingText gives it.
// In the address headers (To, Cc, Bcc, From, Reply-To, Sender and their
// Resent- forms) only phrases and comments holding 8-bit bytes are
// encoded, never an address.  Content-Type and Content-Disposition are
// never encoded words: each parameter value holding 8-bit bytes goes in
// RFC 2231 form instead (ParamAssignment).  Words are joined by folding,
// so no line grows past 78 octets for the words' sake.  The line ends in
// "\n".
bool EncodeHeaderLine(StringC& line);

// The typed header text cut into logical lines: cut at line ends, empty
// lines skipped, a line that begins with a blank or tab joined (with its
// white space) to the line before.  No line keeps its final line end.
std::vector<StringC> SplitHeaderText(const CharSpanC& text);

// Folds an address or folder field's text for a saved composition: trims
// it, drops empty lines and gives every later line a leading blank.
void FoldHeaderValue(StringC& text);

#endif
