#include "mailstore/ResourceFile.h"

#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/StoreSettingsC.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

// The resources whose values are lists of rules, written one rule a line.
static const char* const ruleResources[] = {
    "Quorvel*alerts:", "Quorvel*icons:", "Quorvel*saveRules:", "Quorvel*folderSortKeys:",
    "Quorvel*automaticFilingRules:"};

StringC ResourceFileName()
{
    const char* named = std::getenv("QUORVELRC");
    if (named && *named)
        return named;
    return StoreSettings().HomeDirectory() + "/.quorvelrc";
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
    if (removeDuplicates)
        Trace(1, "Removing duplicate lines");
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

// The line as it may stand in the file as one resource: a line feed that
// is no continuation (after an unescaped backslash) written as the "\n"
// escape the resource manager reads back as one, NUL dropped, and a final
// backslash that would continue into the next line escaped.
static StringC OneLine(const StringC& line)
{
    StringC out;
    for (unsigned i = 0; i < line.length; i++) {
        char c = line.data[i];
        if (c == '\n' && !EndsInContinuation(CharSpanC(out)))
            out += "\\n";
        else if (c != '\0')
            out += c;
    }
    if (out.length > 0 && EndsInContinuation(CharSpanC(out)))
        out += '\\';
    return out;
}

// A rule line broken after its colon and after each ";" (and the blanks
// that follow them), each break a backslash and a line feed.  Text after
// the last ";" (a hand-edited value's last rule) is the last piece.
static void WriteRuleLine(StringC& out, const StringC& line)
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
    out += line.Span(start, line.length - start);
}

static StringC ResFileText(const StringListC& lines)
{
    StringC text;
    for (unsigned i = 0; i < lines.Size(); i++) {
        StringC line = OneLine(*lines[i]);
        if (IsRuleLine(line))
            WriteRuleLine(text, line);
        else
            text += line;
        text += '\n';
    }
    return text;
}

bool WriteResFile(const StringListC& lines)
{
    StringC fileName = ResourceFileName();
    Trace(1, "Writing resource file: %s", fileName.data);
    StringC content = ResFileText(lines);
    ReplaceResultT result = ReplaceWithText(fileName, content);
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

// A logical line sets a resource that an earlier one sets too.
static bool HasDuplicateLines(const CharSpanC& text)
{
    StringListC lines;
    ParseResLines(text, lines, false);
    std::set<std::string> names;
    for (unsigned i = 0; i < lines.Size(); i++) {
        CharSpanC name = NamePart(*lines[i]);
        if (name.length > 0 && !names.insert(std::string(name.data, name.length)).second)
            return true;
    }
    return false;
}

// A line of the text, the first included, begins with start.
static bool LineBeginsWith(const StringC& text, const char* start)
{
    if (text.StartsWith(CharSpanC(start)))
        return true;
    StringC afterLineFeed("\n");
    afterLineFeed += start;
    return text.Find(CharSpanC(afterLineFeed)) != nullptr;
}

static const char* const sizeTexts[] = {
    "mainShell.width:",       "mainShell.height:", "viewDA.width:",
    "viewDA.height:",         "sendWin.width:",    "sendWin.height:",
    "readWin.width:",         "readWin.height:",   "msgBox*scrollForm.height:",
    "msgBox*taskVBox.height:"};

static bool HasSizeText(const StringC& text)
{
    for (const char* size : sizeTexts) {
        if (text.Find(CharSpanC(size)))
            return true;
    }
    return false;
}

static void RemoveSizeLines(StringListC& lines)
{
    Trace(1, "Removing bogus width and height resources.");
    for (unsigned i = lines.Size(); i-- > 0;) {
        if (HasSizeText(*lines[i]))
            lines.Remove(i);
    }
}

// The conditions of the clean-up, each decided on the file's raw text.
struct CleanUpT {
    bool prefixMissing;
    bool doubledStar;
    bool staleSizes;
    bool oldFontName;
    bool duplicates;
    bool Any() const
    {
        return prefixMissing || doubledStar || staleSizes || oldFontName || duplicates;
    }
};

static void Transform(StringListC& lines, const CleanUpT& clean)
{
    if (clean.staleSizes)
        RemoveSizeLines(lines);
    if (clean.prefixMissing || clean.doubledStar)
        Trace(1, "Adding Quorvel* prefix");
    if (clean.oldFontName)
        Trace(1, "Changing viewDA.font to viewDA.fontList");
    static const CharSpanC oldFont("Quorvel*viewDA.font:");
    for (unsigned i = 0; i < lines.Size(); i++) {
        StringC& line = *lines[i];
        if (clean.prefixMissing && line.StartsWith('*'))
            line(0, 0) = "Quorvel";
        if (clean.doubledStar && line.StartsWith(CharSpanC("Quorvel**")))
            line(7, 1) = "";
        if (clean.oldFontName && line.StartsWith(oldFont))
            line(oldFont.length - 1, 0) = "List";
    }
}

void CleanResFile()
{
    StringC text;
    if (!text.ReadFile(ResourceFileName().data))
        return;
    CleanUpT clean;
    clean.prefixMissing = !LineBeginsWith(text, "Quorvel*");
    clean.doubledStar = LineBeginsWith(text, "Quorvel**");
    clean.staleSizes = HasSizeText(text);
    clean.oldFontName = !text.Find(CharSpanC("viewDA.fontList:"));
    clean.duplicates = HasDuplicateLines(text);
    if (!clean.Any())
        return;
    StringListC lines;
    ParseResLines(text, lines, clean.duplicates);
    Transform(lines, clean);
    WriteResFile(lines);
}
