// A message held on an IMAP server, known by its sequence number in its
// folder's mailbox.  It is made with its flags, size and header block from
// the folder's pipelined header request; the part tree is built from the
// server's body structure when the body is first needed, and every text is
// fetched again by IMAP section when asked for.  Status changes among New,
// Read, Deleted and Replied are stored as the message's flags (\Flagged
// goes along with them): only the marks that changed, added or removed, so
// that another client's flags and every keyword stay as they stand.  A
// change the server did not take stays pending until a later store.
//
// Every command names the message by number: it selects the folder's
// mailbox first and is refused once the number cannot be trusted (the
// message was expunged, or the folder lost its numbering).
#ifndef QRV_MAILSTORE_IMAPMSGC_H
#define QRV_MAILSTORE_IMAPMSGC_H

#include "mailstore/MsgC.h"

class ImapMsgOwnerC;
class ImapServerC;

class ImapMsgC : public MsgC {
public:
    ImapMsgC(ImapMsgOwnerC* folder, ImapServerC* connection, int number);

    // Fetches the body structure into the part tree.
    bool ScanBody() override;
    using MsgC::ClearStatus;
    using MsgC::SetStatus;
    using MsgC::WriteBody;
    void ClearStatus(uint32_t bits, bool notify = true) override;
    void SetStatus(uint32_t bits, bool notify = true) override;
    bool GetPartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                     bool body) override;
    bool GetPartTextHeld(MsgPartC* part, StringC& out, bool headers, bool externalHeaders,
                         bool body) override;
    bool GetPartData(MsgPartC* part, StringC& out) override;
    bool GetPartDataHeld(MsgPartC* part, StringC& out) override;
    bool GetBodyText(StringC& out) override;
    bool GetBodyTextHeld(StringC& out) override;
    bool GetHeaderBlock(StringC& out) override;
    bool GetHeaderBlockHeld(StringC& out) override;
    // The header block came from the server.
    bool HeaderLoaded() const { return headerBlock.length > 0; }
    bool HeaderBlockEnded() const override { return textInBlock == headerBlock.length; }
    // The text the header block ran into goes first, so that the header
    // lines and the body written are the server's message.
    bool WriteBody(FILE* out, bool addBlank, bool escapeFroms) override;

    // Takes a FLAGS list the server sent as the message's flags: "\Seen",
    // "\Recent", "\Deleted", "\Answered" and "\Flagged", without
    // notification.  A mark whose change is still pending keeps the user's
    // state.
    void ReadFlags(const StringC& flags);
    // A mark the user changed is not yet held by the server.
    bool FlagsPending() const;
    // Stores the pending marks; true when the server holds them (also when
    // none were pending).
    bool StorePendingFlags();

    // The server's UID of the message, 0 when unknown.
    unsigned long Uid() const { return uid; }
    // The server expunged the message: its number names another one now.
    void SetExpunged()
    {
        number = 0;
        expunged = true;
    }
    bool IsExpunged() const { return expunged; }
    // A new number after an expunge of an earlier message.
    void Renumber(int n) { number = n; }
    // Fetches an external body's own header block (put off while the
    // folder's header request was being answered).
    void LoadExternalHeaders();

    ImapServerC* connection;    // the folder's, not owned
    ImapMsgOwnerC* imapFolder;  // the owner

protected:
    // The lines are read again from the block as it was fetched.
    void ReadHeadersAgain() override;
    // The root part let go after the header scan, made again from the
    // block as fetched.
    void BuildRootPart() override;

private:
    void LoadHeaders();
    // The root part's counts for a block that lies in no file.
    void PlaceRootPart();
    // The body's bytes: the message's size less its header blocks.
    void SetBodyBytes();
    bool ReadHeaderBlock(StringC& out, bool withFlags);
    // One FETCH of item for this message; the flags of the reply are read
    // when readFlags.
    bool FetchItem(const StringC& item, StringC& data, bool readFlags);
    // The server knows IMAP4rev1; false without a connection.
    bool Rev1() const;
    void FetchExtHeaders(MsgPartC* part, int depth);
    // Adds (sign '+') or removes (sign '-') marks on the server.
    bool StoreMarks(char sign, uint32_t marks);
    bool PartText(MsgPartC* part, StringC& out, bool headers, bool externalHeaders, bool body,
                  bool held);

    // The header block as fetched, its blank line included: the open
    // folder keeps this one text of each message, not its parsed lines.
    StringC headerBlock;
    // Where in headerBlock the text begins that its header lines ran into
    // when a sender left out the empty line after them (the server's
    // block ends only at an empty line); its length otherwise.
    unsigned textInBlock = 0;
    unsigned long uid = 0;
    long size = -1;  // RFC822.SIZE, -1 unknown
    // The marks that IMAP flags carry, as the server last said it holds
    // them.
    uint32_t serverMarks = 0;
    bool expunged = false;
};

#endif
