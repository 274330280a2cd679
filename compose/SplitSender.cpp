/*
 * Delivers a composed message whole or as a numbered set of message/partial pieces. SendFile
 * compares the size with the setting and either writes a head file for one delivery or goes to
 * SendSplit. There PrepareSplit divides the header between the pieces and the enclosed message and
 * fixes the number of pieces, then SendPieces writes and delivers them in turn from one open body
 * stream. SplitSetC carries the state between these steps: its next and offset name the piece at
 * work, which lets SendRestOfSplit go on after a failure.
 */
#include "compose/SplitSender.h"

#include "compose/ComposeErrors.h"
#include "compose/Delivery.h"
#include "compose/HeaderLines.h"
#include "compose/SendSettingsC.h"
#include "content/UniqueId.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/TempFile.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long Length(const StringListC& lines)
{
    long n = 0;
    for (unsigned i = 0; i < lines.count; ++i)
        n += lines[i]->length;
    return n;
}

// The empty line that ends the header block is written here, so a caller's byte count for a block
// is Length plus one.
bool WriteLines(const StringListC& lines, FILE* out)
{
    for (unsigned i = 0; i < lines.count; ++i)
        if (!CharSpanC(*lines[i]).WriteFile(out))
            return false;
    return fputc('\n', out) != EOF;
}

bool IsEnclosedLine(const StringC& line)
{
    for (const char* name : {"Content-", "Encrypted:", "Message-Id:", "Subject:", "Mime-Version:"})
        if (line.StartsWith(name, CharSpanC(name).length, 0, false))
            return true;
    return false;
}

// The rest of the input, as it stands.
bool CopyRest(FILE* in, FILE* out)
{
    char block[8192];
    size_t n;
    while ((n = fread(block, 1, sizeof block, in)) > 0)
        if (fwrite(block, 1, n, out) != n)
            return false;
    return !ferror(in);
}

void PrepareSplit(StringListC& headers, long bodySize, SplitSetC& split)
{
    // Going backwards, a removal shifts only lines already looked at, and Prepend restores the
    // original order in the enclosed header.
    for (unsigned i = headers.count; i > 0; --i) {
        StringC line = *headers[i - 1];
        if (!IsEnclosedLine(line))
            continue;
        if (line.StartsWith("Subject:", 8, 0, false))
            split.subject = line;
        split.enclosed.Prepend(line);
        headers.Remove(i - 1);
    }
    split.outer = headers;
    AddHeaderLine("MIME-Version: 1.0\n", split.outer, false);
    while (split.subject.length && split.subject.data[split.subject.length - 1] == '\n')
        split.subject.CutTail(1);
    StringC id;
    MakeUniqueId(id);
    AddHeaderLine("Message-Id: <" + id + ">", split.enclosed, false);
    split.stem = "Content-Type: message/partial; id=\"" + id + "\"; number=";
    long overhead = Length(split.outer) + split.stem.length + 17;
    split.splitSize = TheSendSettings().splitSize;
    // The floor keeps the payload at least as large as the overhead, and so above zero for the
    // division below: a setting of 100 with an overhead of 300 becomes 600 and leaves 300.
    if (split.splitSize < 2 * overhead)
        split.splitSize = 2 * overhead;
    long payload = split.splitSize - overhead;
    long total = Length(split.enclosed) + bodySize + 1;
    // Rounded up: a total of 250001 with a payload of 100000 makes 3 pieces. The count is settled
    // before the first piece is written because each one states it.
    split.pieces = (total + payload - 1) / payload;
}

bool WritePiece(SplitSetC& split, long n, FILE* in, FILE* out)
{
    StringC numbered = split.subject;
    numbered += " (part ";
    numbered += n;
    numbered += " of ";
    numbered += split.pieces;
    numbered += ")\n";
    StringC type = split.stem;
    type += n;
    type += "; total=";
    type += split.pieces;
    type += "\n";
    if (!AddHeaderLine(numbered, split.outer, false) || !AddHeaderLine(type, split.outer, false))
        return false;
    long budget = split.splitSize - numbered.length - type.length - 1;
    if (!WriteLines(split.outer, out))
        return false;
    // Only piece 1 carries the enclosed header, at the cost of its budget. Should that leave
    // nothing while more pieces follow, CopyLines copies no line and the body starts in piece 2.
    if (n == 1) {
        if (!WriteLines(split.enclosed, out))
            return false;
        budget -= Length(split.enclosed) + 1;
    }
    // The total is announced by now, so the last piece takes all that is left, whatever the budget
    // says.
    if (n == split.pieces)
        return CopyRest(in, out);
    return CopyLines(in, out, budget);
}

// "part 1 of 3" or "parts 1 to 2 of 3": the pieces before piece n.
StringC PiecesBefore(long n, long pieces)
{
    StringC text(n > 2 ? "parts 1 to " : "part ");
    text += n - 1;
    text += " of ";
    text += pieces;
    return text;
}

// What the report of piece n's failure ends with: what became of the
// message.
StringC FailureEnding(long n, long pieces)
{
    if (n == 1)
        return StringC("Message NOT sent.");
    StringC text("Only ");
    text += PiecesBefore(n, pieces);
    text += " went; Send sends the others.";
    return text;
}

// Writes and delivers pieces split.next to the last from in, which stands
// at the start of piece split.next; false when one failed, split.next and
// split.offset then naming it.
bool SendPieces(SplitSetC& split, FILE* in, SendHostC& host)
{
    const char* mailer = TheSendSettings().sendmailCmd.data;
    for (long n = split.next; n <= split.pieces; ++n) {
        // Recorded before anything can fail: on a failure these two tell where a later attempt
        // starts, and the same piece is then written again from its first byte.
        split.next = n;
        split.offset = ftello(in);
        StringC status("Sending part ");
        status += n;
        status += " of ";
        status += split.pieces;
        if (n < split.pieces)
            status += " ...";
        host.ShowStatus(status.data);
        StringC pieceName;
        int fd = MakeTempFile(pieceName, "part.");
        FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
        bool written = out && WritePiece(split, n, in, out);
        // Saved before fclose can change it. Buffered bytes may reach the disk only at fclose, so
        // its failure counts as a failed write.
        int err = errno;
        if (out && fclose(out) != 0)
            written = false;
        else if (!out && fd >= 0)
            close(fd);
        if (!written && out)
            ReportComposeFileError("Could not write to temp file ", pieceName.data, err ? err : EIO,
                                   true);
        StringC ending = FailureEnding(n, split.pieces);
        if (!written || !DeliverFileToList(pieceName.data, split.recipients, mailer,
                                           DeliveryMode::WaitAndDeliver, true, ending.data)) {
            host.ShowStatus(n > 1 ? PartlySentText(split).data : "Message NOT sent");
            if (pieceName.length)
                unlink(pieceName.data);
            return false;
        }
    }
    return true;
}

}  // namespace

bool CopyLines(FILE* in, FILE* out, long budget)
{
    char* line = nullptr;
    size_t capacity = 0;
    bool first = true;
    bool ok = true;
    ssize_t n;
    while (ok && budget > 0 && (n = getline(&line, &capacity, in)) > 0) {
        bool ended = line[n - 1] == '\n';
        long length = n - (ended ? 1 : 0);
        // With a budget of 10, a line of 6 characters leaves 3; a following one of 3 characters
        // needs 4 and stays for the next piece. The first line is exempt, since one longer than
        // the budget would otherwise stop every piece at the same place.
        if (!first && length + 1 > budget) {
            // Give back exactly what was read.
            fseeko(in, -static_cast<off_t>(n), SEEK_CUR);
            break;
        }
        first = false;
        ok = fwrite(line, 1, n, out) == static_cast<size_t>(n);
        budget -= length + 1;
    }
    free(line);
    return ok;
}

// bodyFile is set only when SendSplit hands the set over, so a set that dies inside SendSplit
// leaves the file to that function.
SplitSetC::~SplitSetC()
{
    if (bodyFile.length)
        unlink(bodyFile.data);
}

StringC PartlySentText(const SplitSetC& set)
{
    StringC text("Not all parts were sent: only ");
    text += PiecesBefore(set.next, set.pieces);
    text += " went; Send sends the others.";
    return text;
}

bool SendSplit(const char* bodyFile, StringListC headers, const StringListC& recipients,
               SendHostC& host, std::unique_ptr<SplitSetC>* unsent)
{
    FILE* in = fopen(bodyFile, "r");
    struct stat st;
    if (!in || fstat(fileno(in), &st) != 0) {
        ReportComposeFileError("Could not open file ", bodyFile, errno, true);
        if (in)
            fclose(in);
        return false;
    }
    auto split = std::make_unique<SplitSetC>();
    PrepareSplit(headers, st.st_size, *split);
    split->recipients = recipients;
    bool sent = SendPieces(*split, in, host);
    fclose(in);
    // If not even piece 1 went, the set is dropped and the body file stays with the caller, who
    // can start afresh under a new id.
    if (!sent && split->next > 1 && unsent) {
        // The body stays for the rest of the set.
        split->bodyFile = bodyFile;
        *unsent = std::move(split);
        return false;
    }
    if (sent)
        unlink(bodyFile);
    return sent;
}

// A further failure moves next and offset to the piece that failed, so the call can be repeated.
// After success the body file stays until the set is destroyed.
bool SendRestOfSplit(SplitSetC& set, SendHostC& host)
{
    FILE* in = fopen(set.bodyFile.data, "r");
    if (!in || fseeko(in, set.offset, SEEK_SET) != 0) {
        ReportComposeFileError("Could not open file ", set.bodyFile.data, errno, true);
        if (in)
            fclose(in);
        return false;
    }
    bool sent = SendPieces(set, in, host);
    fclose(in);
    return sent;
}

bool SendFile(const char* bodyFile, const StringListC& headers, MessageForm form,
              const StringListC& recipients, SendHostC& host,
              const std::shared_ptr<DeliveryEndC>& end, std::unique_ptr<SplitSetC>* unsent)
{
    struct stat st;
    if (stat(bodyFile, &st) != 0) {
        ReportComposeFileError("Could not read file ", bodyFile, errno, true);
        return false;
    }
    const SendSettingsC& settings = TheSendSettings();
    long size = st.st_size + Length(headers);
    if (settings.splitEnabled && size >= settings.splitSize) {
        // The pieces are MIME messages, so a plain one is split only when the user picks the Extra
        // answer; any other answer but Cancel sends it whole.
        bool split = form != MessageForm::Plain;
        if (!split) {
            Answer a = host.AskSplit();
            if (a == Answer::Cancel)
                return false;
            split = a == Answer::Extra;
        }
        if (split)
            return SendSplit(bodyFile, headers, recipients, host, unsent);
    }
    StringC headName;
    int fd = MakeTempFile(headName, "head.");
    FILE* out = fd >= 0 ? fdopen(fd, "w") : nullptr;
    bool ok = out && WriteLines(headers, out);
    if (out ? fclose(out) != 0 : (fd >= 0 && close(fd) != 0))
        ok = false;
    if (!ok) {
        ReportComposeFileError("Could not write file ",
                               fd >= 0 ? headName.data : (TempDirectory() + "/head.").data, errno,
                               true);
        if (headName.length)
            unlink(headName.data);
        return false;
    }
    // A send waits for the transport command, which then queues the
    // message, under the host's working box.
    ok = DeliverHeadAndBody(headName.data, bodyFile, recipients, settings.sendmailCmd.data,
                            DeliveryMode::Wait, true, true, &host, end);
    if (!ok)
        unlink(headName.data);
    return ok;
}
