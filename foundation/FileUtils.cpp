/*
 * Splits path names, makes and removes directory trees, and reads, appends and copies files.
 * MakeDir recurses upward to the nearest existing directory, RemoveDir downward into the entries.
 * AppendLines and CopyFile share one scheme: take the caller's stream or open one, write, flush,
 * report, then close only what they opened. Error numbers are saved before cleanup calls that
 * could change them, and ReportFileError turns them into the user's message.
 */
#include "foundation/FileUtils.h"

#include "foundation/FromLinePattern.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// err is a parameter because building the message could itself change errno.
void ReportFileError(const char* text, const char* name, const char* tail, int err,
                     const char* after)
{
    StringC message(text);
    message += name;
    message += tail;
    message += SystemErrorText(err);
    message += after;
    ReportMessage(message.data, ERROR_MESSAGE);
}

// The result points into path's own characters, so it is valid only as long as they are. For
// "/a/b/" the cut leaves "/a/b", the scan stops at start 3 and the view is "b".
CharSpanC BaseName(const CharSpanC& path)
{
    CharSpanC rest = path;
    if (rest.length > 0 && rest.data[rest.length - 1] == '/')
        rest.CutTail(1);
    unsigned start = rest.length;
    while (start > 0 && rest.data[start - 1] != '/')
        --start;
    return CharSpanC(rest.data + start, rest.length - start);
}

void BaseName(const CharSpanC& path, StringC& name)
{
    name = BaseName(path);
}

CharSpanC DirName(const CharSpanC& path)
{
    unsigned end = path.length;
    while (end > 0 && path.data[end - 1] != '/')
        --end;
    if (end == 0)
        return CharSpanC(".");
    // end - 1 leaves out the slash itself: "/a/b" stops at end 3 and gives "/a".
    return CharSpanC(path.data, end - 1);
}

bool ReadRegularFile(const char* path, StringC& text, unsigned long limit)
{
    int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return false;
    // Cleared only after the open succeeded, so a file that cannot be opened leaves text as it
    // was.
    text = "";
    char buffer[8192];
    bool ok = true;
    // Reaching the limit ends the loop with ok still true: a longer file is cut at limit bytes and
    // counts as read.
    while (text.length < limit) {
        unsigned long room = limit - text.length;
        ssize_t got = read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
        // A read interrupted by a signal is tried again rather than taken for a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        text.Append(buffer, static_cast<unsigned>(got));
    }
    // close may change errno, and the caller needs the reason of the read.
    int error = errno;
    close(fd);
    errno = error;
    return ok;
}

bool IsDir(const char* path)
{
    struct stat status;
    return path && stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool MakeDir(const StringC& path)
{
    if (IsDir(path.data))
        return true;
    // A path right under "/" has the empty text as its directory: the root
    // always exists.
    StringC parent(DirName(path));
    // With only "a" present, "a/b/c" first calls itself for "a/b", which finds "a" and is made
    // before "a/b/c". A name without a slash has "." as its parent, which ends the recursion.
    if (parent.length > 0 && !IsDir(parent.data) && !MakeDir(parent))
        return false;
    if (Debug1()) {
        std::printf("Creating directory: %s\n", path.data);
        std::fflush(stdout);
    }
    if (mkdir(path.data, 0700) != 0) {
        int err = errno;
        // A path with a trailing "/" names its parent again: already made.
        if (err == EEXIST && IsDir(path.data))
            return true;
        ReportFileError("Could not create directory: ", path.data, ".\n", err);
        return false;
    }
    return true;
}

bool RemoveDir(const StringC& path)
{
    DIR* dir = opendir(path.data);
    if (!dir) {
        ReportFileError("Could not open directory: ", path.data, ":\n\n", errno);
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        struct dirent* entry = readdir(dir);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        StringC entryPath = path + "/" + entry->d_name;
        // lstat: a link to a directory is removed as a link, so the walk
        // never leaves the tree.
        struct stat status;
        if (lstat(entryPath.data, &status) == 0 && S_ISDIR(status.st_mode)) {
            ok = RemoveDir(entryPath);
        } else if (unlink(entryPath.data) != 0) {
            ReportFileError("Could not remove file: ", entryPath.data, ":\n\n", errno);
            ok = false;
        }
    }
    // Reached on failure too; every level of the recursion holds its own directory handle until
    // here.
    closedir(dir);
    if (!ok)
        return false;
    // rmdir accepts only an empty directory, so the entries have to go first.
    if (rmdir(path.data) != 0) {
        ReportFileError("Could not remove directory: ", path.data, ":\n\n", errno);
        return false;
    }
    return true;
}

bool AppendLines(const StringListC& lines, const char* fileName, FinalNewline finalNewline,
                 FILE* out)
{
    FILE* fp = out ? out : OpenRegularStream(fileName, "a");
    if (!fp) {
        ReportFileError("Could not create file \"", fileName, "\".\n", errno);
        return false;
    }
    bool ok = true;
    for (unsigned i = 0; ok && i < lines.Size(); ++i) {
        const StringC& line = *lines[i];
        // An empty string counts as written without its data pointer being used.
        ok = line.length == 0 || std::fwrite(line.data, 1, line.length, fp) == line.length;
    }
    if (ok && finalNewline == FinalNewline::Add)
        ok = std::fputc('\n', fp) != EOF;
    // Buffered bytes may fail only when they are flushed, so the result is not known before this
    // call.
    if (std::fflush(fp) != 0)
        ok = false;
    // Saved here because the report and fclose may change errno, and set again at the end for the
    // caller.
    int error = errno;
    if (!ok && fileName && *fileName)
        ReportFileError("Could not write to file \"", fileName, "\".\n", error);
    if (!out)
        std::fclose(fp);
    errno = error;
    return ok;
}

// The next piece of in: up to size bytes, ending after the first newline.
// Returns its length, 0 at the end of the stream.
static size_t ReadPiece(FILE* in, char* buffer, size_t size)
{
    size_t used = 0;
    // A line longer than size comes back in several pieces, of which only the last ends with a
    // newline. A read error ends a piece just as the end of the stream does; CopyFile tells them
    // apart with ferror.
    while (used < size) {
        int c = getc_unlocked(in);
        if (c == EOF)
            break;
        buffer[used++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return used;
}

bool CopyFile(const char* inName, const char* outName, FinalNewline finalNewline,
              FromLines fromLines, FILE* in, FILE* out)
{
    FILE* input = in ? in : OpenRegularStream(inName, "r");
    if (!input) {
        ReportFileError("Could not open file \"", inName, "\"\n", errno);
        return false;
    }
    FILE* output = out ? out : OpenRegularStream(outName, "a+");
    if (!output) {
        ReportFileError("Could not open file \"", outName, "\"\n", errno);
        if (!in)
            std::fclose(input);
        return false;
    }

    const size_t pieceSize = 1023;
    char buffer[pieceSize];
    bool ok = true;
    int writeError = 0;
    if (fromLines == FromLines::Escape) {
        // A piece begins a line only when the one before ended with one.
        bool atLineStart = true;
        size_t got;
        while (ok && (got = ReadPiece(input, buffer, pieceSize)) > 0) {
            // A line of 2000 bytes arrives as pieces of 1023 and 977; only the first is tested, so
            // a "From " that happens to open the second is copied unchanged.
            if (atLineStart && NeedsFromEscape(CharSpanC(buffer, static_cast<unsigned>(got))))
                ok = std::fputc('>', output) != EOF;
            ok = ok && std::fwrite(buffer, 1, got, output) == got;
            // The loop condition guarantees got > 0, so got - 1 is a valid index.
            atLineStart = buffer[got - 1] == '\n';
        }
    } else {
        size_t got;
        while (ok && (got = std::fread(buffer, 1, pieceSize, input)) > 0)
            ok = std::fwrite(buffer, 1, got, output) == got;
    }
    if (!ok)
        writeError = errno;
    // EIO stands in when errno is 0, so that readError is nonzero whenever the stream reports an
    // error.
    int readError = ok && std::ferror(input) ? (errno ? errno : EIO) : 0;
    if (ok && finalNewline == FinalNewline::Add && std::fputc('\n', output) == EOF) {
        ok = false;
        writeError = errno;
    }
    // The flush runs in any case, but its error is recorded only when no write failed before it,
    // which keeps the first cause.
    if (std::fflush(output) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (!ok && outName && *outName)
        ReportFileError("Could not write file \"", outName, "\"\n", writeError);
    // A read error must not pass for the end of the file.
    if (ok && readError) {
        ReportFileError("Could not read file \"", inName ? inName : "", "\"\n", readError);
        ok = false;
    }
    if (!out)
        std::fclose(output);
    if (!in)
        std::fclose(input);
    // A write error takes precedence over a read error; after a full success both are 0, so errno
    // is cleared.
    errno = writeError ? writeError : readError;
    return ok;
}
