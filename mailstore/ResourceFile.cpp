#include "mailstore/ResourceFile.h"

#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "mailstore/ReplaceFile.h"

#include <cstdio>
#include <cstdlib>

// The resources whose values are lists of rules, written one rule a line.
static const char* const ruleResources[] = {
    "Quorvel*alerts:", "Quorvel*icons:", "Quorvel*saveRules:", "Quorvel*folderSortKeys:",
    "Quorvel*automaticFilingRules:"};

StringC ResourceFileName()
{
    const char* named = std::getenv("QUORVELRC");
    if (named && *named)
        return named;
    const char* home = std::getenv("HOME");
    StringC name(home ? home : "");
    name += "/.quorvelrc";
    return name;
}

// A physical line goes on in the next one when it ends in a backslash that
// is not itself escaped.
static bool EndsInContinuation(const CharSpanC& line)
{
    unsigned backslashes = 0;
    while (backslashes < line.length && line.data[line.length - 1 - backslashes] == '\\')
        backslashes++;
    return backslashes % 2 == 1;
}

// The text up to and including the first colon of a line that begins with
// "*" or "Quorvel*"; empty when the line has no such name part.
static CharSpanC NamePart(const StringC& line)
{
    if (!line.StartsWith('*') && !line.StartsWith(CharSpanC("Quorvel*")))
        return CharSpanC();
    const char* colon = line.Find(':');
    if (!colon)
        return CharSpanC();
    return line.Span(0, static_cast<unsigned>(colon - line.data) + 1);
}

StringC* FindResLine(StringListC& lines, const StringC& line)
{
    CharSpanC name = NamePart(line);
    if (name.length == 0)
        return nullptr;
    for (unsigned i = 0; i < lines.Size(); i++) {
        if (lines[i]->StartsWith(name))
            return lines[i];
    }
    return nullptr;
}

void ParseResLines(const CharSpanC& text, StringListC& lines, bool removeDuplicates)
{
    if (removeDuplicates && Debug1()) {
        std::printf("Removing duplicate lines\n");
        std::fflush(stdout);
    }
    lines.RemoveAll();
    lines.AllowDuplicates(true);
    StringC logical;
    bool continued = false;
    auto endLine = [&]() {
        if (!logical.data)
            logical = "";
        StringC* earlier = removeDuplicates ? FindResLine(lines, logical) : nullptr;
        if (earlier)
            *earlier = logical;
        else
            lines.Append(logical);
        logical = "";
        continued = false;
    };
    unsigned pos = 0;
    while (pos < text.length) {
        unsigned end = pos;
        while (end < text.length && text.data[end] != '\n')
            end++;
        CharSpanC physical = text(pos, end - pos);
        pos = end + 1;
        if (EndsInContinuation(physical)) {
            logical += physical(0, physical.length - 1);
            continued = true;
            continue;
        }
        logical += physical;
        endLine();
    }
    // The file ends in a continued line: it goes on in nothing.  Kept with
    // its backslash it would swallow the line written after it.
    if (continued)
        endLine();
}

static bool IsRuleLine(const StringC& line)
{
    for (const char* prefix : ruleResources) {
        if (line.StartsWith(CharSpanC(prefix)))
            return true;
    }
    return false;
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A rule line broken after its colon and after each ";" (and the blanks
// that follow them), each break a backslash and a line feed.  Text after the
// last ";" is no rule and is not written.
static void AppendRuleLine(const StringC& line, StringC& out)
{
    const char* separator = line.Find(':');
    unsigned start = 0;
    while (separator) {
        unsigned end = static_cast<unsigned>(separator - line.data) + 1;
        while (end < line.length && IsBlank(line.data[end]))
            end++;
        out += line.Span(start, end - start);
        start = end;
        if (start < line.length)
            out += "\\\n";
        separator = line.Find(';', start);
    }
}

bool WriteResFile(const StringListC& lines)
{
    StringC fileName = ResourceFileName();
    if (Debug1()) {
        std::printf("Writing resource file: %s\n", fileName.data);
        std::fflush(stdout);
    }
    StringC content;
    for (unsigned i = 0; i < lines.Size(); i++) {
        const StringC& line = *lines[i];
        if (IsRuleLine(line))
            AppendRuleLine(line, content);
        else
            content += line;
        content += '\n';
    }
    ReplaceResultT result =
        ReplaceFile(fileName, content.length, [&content](FILE* out) {
            return content.length == 0 || std::fwrite(content.data, 1, content.length, out) ==
                                              content.length;
        });
    // A directory that could not be synced still holds the new file.
    if (result.ok || result.replaced)
        return true;
    StringC message(result.stage == ReplaceStage::CreateSaveFile ||
                            result.stage == ReplaceStage::Resolve
                        ? "Could not open resource file: "
                        : "Could not write resource file: ");
    message += fileName;
    message += "\n";
    message += SystemErrorText(result.error);
    ReportMessage(message.data, ERROR_MESSAGE);
    return false;
}
