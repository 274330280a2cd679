#include "mailstore/TrustedCertificates.h"

#include "foundation/MessageReporterC.h"
#include "foundation/SpanCursorC.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/ResourceFile.h"

#include <cstdio>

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

}  // namespace

StringC TrustedCertificatesFileName()
{
    StringC name = ResourceFileName();
    const char* slash = name.FindLast('/', name.length ? name.length - 1 : 0);
    StringC directory = slash ? StringC(name.Span(0, static_cast<unsigned>(slash - name.data)))
                              : StringC(".");
    return directory + "/.quorvel-certificates";
}

StringC TrustedFingerprint(const StringC& host)
{
    StringC text, fingerprint;
    if (!text.ReadFile(TrustedCertificatesFileName().data))
        return fingerprint;
    ForEachLine(text, [&](const CharSpanC& name, const CharSpanC& trusted) {
        if (name.Equals(host))
            fingerprint = trusted;
    });
    return fingerprint;
}

bool TrustCertificate(const StringC& host, const StringC& fingerprint)
{
    StringC fileName = TrustedCertificatesFileName();
    StringC old, content;
    old.ReadFile(fileName.data);
    ForEachLine(old, [&](const CharSpanC& name, const CharSpanC& trusted) {
        if (name.Equals(host))
            return;
        content += name;
        content += ' ';
        content += trusted;
        content += '\n';
    });
    content += host + ' ' + fingerprint + '\n';
    ReplaceResultT result = ReplaceWithText(fileName, content);
    if (result.ok || result.replaced)
        return true;
    StringC message = "Could not write file: \"" + fileName + "\".\n" +
                      SystemErrorText(result.error);
    ReportMessage(message.data, ERROR_MESSAGE);
    return false;
}
