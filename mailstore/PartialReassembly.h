// The reassembly of message/partial pieces (RFC 2046, 5.2.2): the sets of
// pieces found so far, process-wide by their "id" parameter, and the
// joining of a complete set into one message.  The folder stores the
// joined message and marks the pieces deleted (FolderC::AddPartial).
#ifndef QRV_MAILSTORE_PARTIALREASSEMBLY_H
#define QRV_MAILSTORE_PARTIALREASSEMBLY_H

#include "foundation/StringC.h"

class FolderC;
class MsgC;
class PartialMsgC;
class PartialMsgDictC;

// The process-wide message/partial sets by id, made by the first folder.
PartialMsgDictC* PartialMsgDict();

// What recording a piece came to.
enum class PieceRecord { NotAPiece, Held, Complete };

// Records the message as a piece of its set (made for folder when new);
// Complete gives the set and its key, which the caller joins.  NotAPiece
// for a deleted message, one without a usable id, number or total, or one
// numbered beyond its set's total.
PieceRecord RecordPartialPiece(FolderC* folder, MsgC* message, PartialMsgC*& set, StringC& key);

// Whether every piece of the set up to its total is there.
bool PartialSetComplete(const PartialMsgC& set);

// Writes the joined message of a complete set to a new temporary file:
// the first piece's outer headers but the enclosed ones, the enclosed
// headers, then every body in order.  False, shown to the user and with
// no file left, when the file cannot be made or written.
bool WriteJoinedPartial(const PartialMsgC& set, StringC& fileName, long& size);

// Takes the message out of every set that holds it.
void ForgetPartialPiece(MsgC* message);
// Takes the folder's messages out of every set; the folder's own sets go.
void ForgetFolderPartials(FolderC* folder);

#endif
