#include "mailstore/TrustedCertificates.h"

#include "foundation/MessageReporterC.h"
#include "foundation/RegularFile.h"
#include "foundation/SpanCursorC.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/ResourceFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Calls each(host, fingerprint) for every well-formed line of text.
template <class Each>
void ForEachLine(const StringC& text, Each each)
{
    SpanCursorC cursor(text);
    while (!cursor.AtEnd()) {
        SpanCursorC line(cursor.TakeUntil('\n'));
        cursor.Skip('\n');
        CharSpanC host = line.TakeUntil(' ');
        if (line.Skip(' ') && host.length > 0 && !line.AtEnd())
            each(host, line.Rest());
    }
}

// What makes the open file one that others could have changed; empty
// when it is the user's own.
StringC ProblemOf(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0)
        return "it cannot be examined: " + SystemErrorText(errno);
    if (status.st_uid != geteuid() && status.st_uid != 0)
        return "it belongs to another user";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return StringC();
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    StringC problem = (status.st_mode & S_IWOTH) ? "everyone can write it"
                                                  : "its group can write it";
    return problem + " (mode " + mode + ")";
}

// Reads the file into text, never through a symbolic link; a missing
// file is an empty one.  Returns what makes the file unfit for use, empty
// when nothing does.
StringC ReadOwnFile(const StringC& fileName, StringC& text)
{
    text.Clear();
    int fd = OpenRegularFile(fileName.data, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        int error = errno;
        struct stat link;
        if (error == ENOENT)
            return StringC();
        if (lstat(fileName.data, &link) == 0 && S_ISLNK(link.st_mode))
            return "it is a symbolic link";
        return "it cannot be opened: " + SystemErrorText(error);
    }
    StringC problem = ProblemOf(fd);
    FILE* in = problem.length ? nullptr : fdopen(fd, "r");
    if (!in) {
        close(fd);
        return problem.length ? problem : "it cannot be read: " + SystemErrorText(errno);
    }
    if (!text.ReadFile(in, -1))
        problem = "it cannot be read: " + SystemErrorText(errno);
    std::fclose(in);
    return problem;
}

// The file's text, as ssh takes its files: only when no one but the user
// could have written it.  Otherwise false, having shown the user the file
// and what is wrong with it; no certificate is then trusted.
bool ReadTrustFile(const StringC& fileName, StringC& text)
{
    StringC problem = ReadOwnFile(fileName, text);
    if (problem.length == 0)
        return true;
    text.Clear();
    StringC message = "The file of trusted server certificates\n\"" + fileName +
                      "\"\nis not used: " + problem +
                      ".\nNo certificate it names is trusted, and nothing is written to it.\n"
                      "Make it a file of your own that only you can write.";
    ReportMessage(message.data, ERROR_MESSAGE);
    return false;
}

}  // namespace

StringC TrustedCertificatesFileName()
{
    StringC name = ResourceFileName();
    const char* slash = name.FindLast('/', name.length ? name.length - 1 : 0);
    StringC directory = slash ? StringC(name.Span(0, static_cast<unsigned>(slash - name.data)))
                              : StringC(".");
    return directory + "/.quorvel-certificates";
}

bool TrustedFingerprint(const StringC& host, StringC& fingerprint)
{
    fingerprint.Clear();
    StringC text;
    if (!ReadTrustFile(TrustedCertificatesFileName(), text))
        return false;
    ForEachLine(text, [&](const CharSpanC& name, const CharSpanC& trusted) {
        if (name.Equals(host))
            fingerprint = trusted;
    });
    return true;
}

bool TrustCertificate(const StringC& host, const StringC& fingerprint)
{
    StringC fileName = TrustedCertificatesFileName();
    StringC old, content;
    if (!ReadTrustFile(fileName, old))
        return false;
    ForEachLine(old, [&](const CharSpanC& name, const CharSpanC& trusted) {
        if (name.Equals(host))
            return;
        content += name;
        content += ' ';
        content += trusted;
        content += '\n';
    });
    content += host + ' ' + fingerprint + '\n';
    ReplaceResultT result = ReplaceWithText(fileName, content, LinkedTarget::Refuse);
    if (result.ok || result.replaced)
        return true;
    StringC message = "Could not write file: \"" + fileName + "\".\n" +
                      SystemErrorText(result.error);
    ReportMessage(message.data, ERROR_MESSAGE);
    return false;
}
