/*
 * Works out, without writing anything, whether putting a stored header block out line by line
 * would alter its bytes. SplitStoredBlock first takes off a CR that belongs to the empty line,
 * since WrittenBlock expects header lines and nothing after them. WrittenBlock then compares each
 * line's end, Content-Length and Status with what would be written.
 */
#include "mailstore/HeaderBlockWriteBack.h"

#include "content/HeaderBlockLines.h"
#include "content/HeaderC.h"
#include "mailstore/MsgC.h"

StoredBlockC SplitStoredBlock(const CharSpanC& block)
{
    // A block "A: b\n\r" gives the lines "A: b\n" and the line end "\r\n"; an empty block gives
    // "\n".
    bool crlf = block.length > 0 && block.data[block.length - 1] == '\r';
    return {crlf ? block(0, block.length - 1) : block, crlf ? "\r\n" : "\n"};
}

WriteBack WrittenBlock(const CharSpanC& lines, const CharSpanC& statusLine, long bodyBytes)
{
    static const CharSpanC statusName("Status", 6), lengthName("Content-Length", 14);
    int statusLines = 0;
    bool statusLast = false, changed = false;
    CharSpanC status;
    ForEachHeaderLine(lines, [&](const CharSpanC& line) {
        // A last line without its LF counts as changed, whatever it holds.
        if (line.data[line.length - 1] != '\n') {
            changed = true;
            return false;
        }
        bool crlf = line.length >= 2 && line.data[line.length - 2] == '\r';
        CharSpanC raw = line(0, line.length - (crlf ? 2 : 1));
        CharSpanC key = HeaderC::NameOf(raw);
        if (key.Equals(statusName, 0, false)) {
            ++statusLines;
            // A written Status line goes to the end of the block, so one that stands earlier would
            // move.
            statusLast = line.data + line.length == lines.data + lines.length;
            status = raw;
        } else if (key.Equals(lengthName, 0, false) && MsgC::StatedLength(raw) != bodyBytes) {
            changed = true;
            return false;
        }
        return true;
    });
    if (changed)
        return WriteBack::Changed;
    if (statusLines == 0)
        return statusLine.length == 0 ? WriteBack::Unchanged : WriteBack::StatusAdded;
    return statusLines == 1 && statusLast && status.Equals(statusLine, 0, true)
               ? WriteBack::Unchanged
               : WriteBack::Changed;
}

