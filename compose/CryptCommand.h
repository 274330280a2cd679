// Signing and encryption of an outgoing body by the user's commands (the
// six settings of SendSettingsC, chosen by the message form and the two
// toggles).  In a command "%s" stands for the input file, "%o" for the
// output file and, in the MIME commands, "%b" for a fresh boundary, each
// put in as one quoted word; when encrypting, every recipient follows as
// one more word.
//
// A MIME command gets the complete body part (its Content- lines, an
// empty line and the body), so encryption keeps the part's own headers
// (RFC 3156, 4).  It may write new content lines to the output file's name
// with ".head" appended; that file is made empty, exclusively and 0600
// before the command runs, and lines written there replace every old
// Content- line of the body header list.
#ifndef QRV_COMPOSE_CRYPTCOMMAND_H
#define QRV_COMPOSE_CRYPTCOMMAND_H

#include "compose/CompositionC.h"
#include "compose/SendHostC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

// Runs the command over the written body; called with sign, encrypt or
// both.  True with outputFile naming the new body (the caller removes the
// old body file and sends the output).  False when the command failed,
// wrote nothing ("The signing/encryption command produced no output.") or
// its lines could not be read: nothing the command made is left and
// outputFile is empty; errors other than the command's status are shown.
bool RunCryptCommand(const char* bodyFile, StringC& outputFile, StringListC& bodyHeaders,
                     MessageForm form, bool sign, bool encrypt, const StringListC& recipients,
                     SendHostC& host);

// The header list of a readable copy of a signed or encrypted message: the
// message's header list with its Content- lines replaced by the body's
// own from before the command, to go with the body as it was then.
StringListC PlainCopyHeaders(const StringListC& headers, const StringListC& plainBodyHeaders);

#endif
