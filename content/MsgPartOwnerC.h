// What a body-part tree needs of the message that owns it.  The message
// classes of the folder layer derive from this, so the tree can fetch text
// held by a server, ask about escaped "From " lines and make the message
// enclosed in a message/rfc822 part without depending on that layer.
#ifndef QRV_CONTENT_MSGPARTOWNERC_H
#define QRV_CONTENT_MSGPARTOWNERC_H

#include "foundation/StringC.h"

class MsgPartC;

class MsgPartOwnerC {
public:
    virtual ~MsgPartOwnerC() = default;

    // The message's number in its folder (for error texts).
    virtual int Number() const = 0;
    // True for a message whose bytes only its server can fetch.
    virtual bool IsImap() const = 0;
    // Whether the stored body holds escaped ">From " lines, after the full
    // check.
    virtual bool CheckSafeFroms() = 0;
    // The raw text of part through the message's held stream, appended to
    // out; the three flags select header block, external header block and
    // body.  False when it cannot be fetched.
    virtual bool GetPartTextHeld(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                                 bool body) = 0;
    // The Subject value text, or "[No subject]" when there is none.
    virtual void GetSubject(StringC& out) = 0;
    // The root part, its body scanned first when it has not been.
    virtual MsgPartC* Body() = 0;
    // Whether a fault of the message's body (a malformed multipart) is to
    // be told now.  A message tells it once, at the scan or reading that
    // first meets it, and not again at every search or reading that builds
    // its part tree anew; the base tells every time.
    virtual bool FirstFaultNotice() { return true; }
};

// Makes the message kept in a file of its own over length bytes of file
// from offset; the message never deletes the file.  The class of such
// messages installs it; until then no enclosed message can be made.
using EmbeddedMsgMakerT = MsgPartOwnerC* (*)(const StringC& file, long offset, long length);

void SetEmbeddedMsgMaker(EmbeddedMsgMakerT maker);
EmbeddedMsgMakerT EmbeddedMsgMaker();

#endif
