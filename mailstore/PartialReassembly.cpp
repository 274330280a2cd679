/*
 * Collects the pieces of split messages as folders report them and joins a full set into one
 * temporary file. Sets live in one dictionary for the whole process, keyed by the id parameter, so
 * pieces found in different folders can meet in the same set. Slot n - 1 of a set holds piece n,
 * and null stands for a piece not yet seen. A set must be complete before it is joined, since
 * joining uses its slots without a null check. Sets hold plain message pointers, so a message or
 * folder must be forgotten here before it goes away.
 */
#include "mailstore/PartialReassembly.h"

#include "content/HeaderC.h"
#include "content/MimeParamC.h"
#include "content/ParseHeaderLines.h"
#include "content/PartialMsgC.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/PartialMsgDictC.h"
#include "foundation/TempFile.h"
#include "mailstore/MsgC.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

static PartialMsgDictC* partialMsgDict = nullptr;

PartialMsgDictC* PartialMsgDict()
{
    if (!partialMsgDict)
        partialMsgDict = new PartialMsgDictC;
    return partialMsgDict;
}

// A piece number or total: a decimal number from 1 to this; anything else
// is no piece.  RFC 2046, 5.2.2 sets no limit, but a set of more pieces is
// no real message.
static const long maxPieces = 10000;

// Gives -1 for a missing, empty, non-decimal or out-of-range value. The nine-digit limit, tested
// first, keeps n within a 32-bit long: at most 999999999 before the range test. "12" goes 0, 1,
// 12.
static long PieceNumber(const MimeParamC* param)
{
    if (!param || param->value.length == 0 || param->value.length > 9)
        return -1;
    long n = 0;
    for (unsigned i = 0; i < param->value.length; ++i) {
        char c = param->value.data[i];
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= maxPieces ? n : -1;
}

// Set and key may already be filled in when a number beyond the known total gives NotAPiece, so
// the result must be tested before either is used.
PieceRecord RecordPartialPiece(FolderC* folder, MsgC* message, PartialMsgC*& set, StringC& key)
{
    // A deleted piece was joined before (its whole message is stored in the
    // folder) or was given up by the user: joining it again would store
    // the message twice.
    if (message->IsDeleted())
        return PieceRecord::NotAPiece;
    MsgPartC* root = message->RootPart();
    MimeParamC* id = root ? root->Param("id") : nullptr;
    long number = PieceNumber(root ? root->Param("number") : nullptr);
    if (!id || id->value.length == 0 || number < 0)
        return PieceRecord::NotAPiece;
    MimeParamC* totalParam = root->Param("total");
    // A missing total counts as 0, not told yet, and is accepted; a total that is present but
    // unusable gives -1 and refuses the piece.
    long total = totalParam ? PieceNumber(totalParam) : 0;
    if (total < 0 || (total > 0 && number > total))
        return PieceRecord::NotAPiece;

    key = id->value;
    PartialMsgDictC* dict = PartialMsgDict();
    if (PartialMsgC** found = dict->ValueOf(key)) {
        set = *found;
    } else {
        set = new PartialMsgC;
        set->folder = folder;
        dict->Add(key, set);
    }
    // A piece beyond a total already known cannot belong to the set.
    if (set->total > 0 && number > set->total)
        return PieceRecord::NotAPiece;
    // Pieces may come in any order: if piece 3 comes first, the list grows to three slots, the
    // first two null. A second piece with the same number replaces the earlier one.
    while (set->pieces.Size() < static_cast<unsigned>(number))
        set->pieces.Append(nullptr);
    set->pieces.Replace(message, static_cast<unsigned>(number - 1));
    if (set->total == 0 && total > 0)
        set->total = static_cast<int>(total);

    return PartialSetComplete(*set) ? PieceRecord::Complete : PieceRecord::Held;
}

bool PartialSetComplete(const PartialMsgC& set)
{
    // The size must match exactly: trailing pieces not yet seen leave the list shorter than the
    // total.
    if (set.total == 0 || set.pieces.Size() != static_cast<unsigned>(set.total))
        return false;
    for (unsigned i = 0; i < set.pieces.Size(); ++i) {
        if (!set.pieces[i])
            return false;
    }
    return true;
}

// Used both ways: these fields are dropped from the outer block and are the only ones kept from
// the enclosed block, so the joined message takes its Subject from the enclosed one.
static bool IsEnclosedHeader(const CharSpanC& key)
{
    static const char* const names[] = {"Subject", "Message-Id", "Encrypted", "Mime-Version"};
    if (key.StartsWith("Content-", 8, 0, false))
        return true;
    for (const char* n : names) {
        if (key.Equals(CharSpanC(n), 0, false))
            return true;
    }
    return false;
}

static bool WriteLine(FILE* out, const StringC& text)
{
    return (text.length == 0 || std::fwrite(text.data, 1, text.length, out) == text.length) &&
           std::fputc('\n', out) != EOF;
}

// The first piece: its outer headers but the enclosed ones, then the
// enclosed message's header block and the rest of its body.
static bool WriteFirstPiece(MsgC* first, FILE* out)
{
    bool ok = true;
    for (HeaderC* header = first->Headers(); ok && header; header = header->next) {
        if (!IsEnclosedHeader(header->key))
            ok = WriteLine(out, header->raw);
    }
    StringC bodyText;
    ok = ok && first->GetBodyTextHeld(bodyText);
    CharSpanC rest(bodyText);
    if (ok && (rest.length == 0 || rest.data[0] != '\n')) {
        HeaderC* enclosed = ParseHeaderLines(rest);
        for (HeaderC* header = enclosed; ok && header; header = header->next) {
            if (IsEnclosedHeader(header->key))
                ok = WriteLine(out, header->raw);
        }
        delete enclosed;
    } else if (ok) {
        // A body that starts with a newline has no enclosed header block. That newline is skipped
        // because the blank line ending the joined headers is written below in either case.
        rest = CharSpanC(rest.data + 1, rest.length - 1);
    }
    return ok && std::fputc('\n', out) != EOF &&
           (rest.length == 0 || std::fwrite(rest.data, 1, rest.length, out) == rest.length);
}

bool WriteJoinedPartial(const PartialMsgC& set, StringC& fileName, long& size)
{
    FILE* out = OpenTempFile(fileName, "part.");
    if (!out) {
        StringC text = "Could not create temp file \"" + fileName +
                       "\" while combining partial messages.\n" + SystemErrorText(errno);
        ReportMessage(text.data, ERROR_MESSAGE);
        return false;
    }
    bool ok = WriteFirstPiece(set.pieces[0], out);
    // Nothing is added between bodies and no line is altered, as a piece may break off anywhere in
    // the enclosed message.
    for (unsigned i = 1; ok && i < set.pieces.Size(); ++i)
        ok = set.pieces[i]->WriteBody(out, BlankAfter::Omit, FromLines::Copy);
    ok = std::fflush(out) == 0 && ok;
    size = ok ? std::ftell(out) : -1;
    // Kept before fclose and unlink can change errno.
    int writeError = errno;
    ok = std::fclose(out) == 0 && ok && size >= 0;
    if (!ok) {
        StringC text = "Could not write temp file \"" + fileName +
                       "\" while combining partial messages.\n" + SystemErrorText(writeError);
        ReportMessage(text.data, ERROR_MESSAGE);
        unlink(fileName.data);
    }
    return ok;
}

void ForgetPartialPiece(MsgC* message)
{
    PartialMsgDictC* dict = PartialMsgDict();
    for (unsigned i = 0; i < dict->Size(); ++i) {
        PartialMsgC* set = *dict->ValueAt(i);
        for (unsigned n = 0; n < set->pieces.Size(); ++n) {
            // The slot is emptied, not removed, so later pieces keep their numbers; the set then
            // waits for this piece again.
            if (set->pieces[n] == message)
                set->pieces.Replace(static_cast<MsgC*>(nullptr), n);
        }
    }
}

void ForgetFolderPartials(FolderC* folder)
{
    if (!partialMsgDict)
        return;
    // Goes from the end, so that a removal does not shift the entries still to be visited.
    for (unsigned i = partialMsgDict->Size(); i > 0; --i) {
        PartialMsgC* set = *partialMsgDict->ValueAt(i - 1);
        if (set->folder == folder) {
            partialMsgDict->Remove(i - 1);
            delete set;
            continue;
        }
        // A set made for another folder stays, but may hold pieces from this one.
        for (unsigned n = 0; n < set->pieces.Size(); ++n) {
            MsgC* piece = set->pieces[n];
            if (piece && piece->Folder() == folder)
                set->pieces.Replace(static_cast<MsgC*>(nullptr), n);
        }
    }
}
