/*
 * Turns preference values into text and puts that text either in the application's resource
 * database or into the logical lines of the user's resource file. A Store or Update writer leaves
 * its text in valueText, then the specifier or the whole line is built in resourceName, so both
 * members are scratch space that the next write replaces. The Put writers choose the destination
 * by fileLines, which PutToFile points at the lines it has read while its callback runs. ReadDict
 * goes the other way and parses rule text such as DictText writes.
 */
#include "mailstore/PrefC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/RegexC.h"
#include "foundation/ResourceLines.h"
#include "foundation/Trace.h"
#include "mailstore/AppResources.h"
#include "mailstore/ResourceFile.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

static const CharSpanC resourcePrefix("Quorvel*");

void PrefC::Escape(StringC& text)
{
    text = EscapeResourceValue(text.data);
}

// ---- Value texts.

StringC PrefC::ListText(const StringListC& list)
{
    StringC text("");
    for (unsigned i = 0; i < list.Size(); i++) {
        // The tab goes between items only: a and b give a, tab, b, and a list without items gives
        // an empty text.
        if (i > 0)
            text += '\t';
        text += *list[i];
    }
    return text;
}

static bool HoldsLineBreak(const StringC& text)
{
    return text.Find('\n') || text.Find('\r');
}

// Whether the rule reads back as itself from "pattern\t:: value;".
static bool WritableRule(const StringC& pattern, const StringC& value)
{
    // ReadDict ends a rule at the next ";" and ReadRule splits it at its last "::". A "::" inside
    // the pattern can therefore stay, since the one DictText writes comes after it, while one
    // inside the value would move the split.
    return !pattern.Find(';') && !HoldsLineBreak(pattern) && !value.Find(';') &&
           !HoldsLineBreak(value) && !value.Find(CharSpanC("::"));
}

StringC PrefC::DictText(const RuleDictC& dict)
{
    StringC text("");
    for (unsigned i = 0; i < dict.Size(); i++) {
        const StringC& pattern = *dict.KeyAt(i);
        const StringC& value = *dict.ValueAt(i);
        if (!WritableRule(pattern, value)) {
            Trace(1, "Rule not written, it holds a \";\", a line break or \"::\": %s :: %s",
                  pattern.data ? pattern.data : "", value.data ? value.data : "");
            continue;
        }
        text += pattern;
        // The tab and the blank do not become part of the rule, because ReadRule trims both sides
        // of the split.
        text += "\t:: ";
        text += value;
        text += ';';
    }
    return text;
}

const char* PrefC::GravityText(int gravity)
{
    switch (gravity) {
    case 1:
        return "NorthWest";
    case 2:
        return "North";
    case 3:
        return "NorthEast";
    case 4:
        return "West";
    case 6:
        return "East";
    case 7:
        return "SouthWest";
    case 9:
        return "SouthEast";
    default:
        return "South";
    }
}

// ---- The database.

void PrefC::SetResourceName(const char* name)
{
    resourceName = "";
    // A name that already has the prefix must not get a second one: font and Quorvel*font both end
    // as Quorvel*font.
    if (!CharSpanC(name).StartsWith(resourcePrefix))
        resourceName += resourcePrefix;
    resourceName += name;
}

void PrefC::Store(const char* name)
{
    SetResourceName(name);
    PutAppResource(resourceName.data, valueText.data);
}

void PrefC::StoreString(const char* name, const StringC& text)
{
    // Null data is replaced by an empty text, so that Store has a real string to hand on.
    valueText = text.data ? text : StringC("");
    Store(name);
}

void PrefC::StoreBool(const char* name, bool value)
{
    valueText = value ? "True" : "False";
    Store(name);
}

void PrefC::StoreInt(const char* name, int value)
{
    // The number is appended, so the text of the value written before has to be cleared first.
    valueText = "";
    valueText += value;
    Store(name);
}

// Six decimals, whatever the locale's decimal point: the resource manager
// reads a dot.
static StringC FloatText(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    // In a locale with a decimal comma 1.5 is printed as 1,500000 and becomes 1.500000 here. Plain
    // "%f" writes no grouping characters, so a comma can only be the decimal point.
    for (char* c = text; *c; ++c)
        if (*c == ',')
            *c = '.';
    return StringC(text);
}

void PrefC::StoreFloat(const char* name, double value)
{
    valueText = FloatText(value);
    Store(name);
}

void PrefC::StoreList(const char* name, const StringListC& list)
{
    valueText = ListText(list);
    Store(name);
}

void PrefC::StoreDict(const char* name, const RuleDictC& dict)
{
    valueText = DictText(dict);
    Store(name);
}

void PrefC::StoreGravity(const char* name, int gravity)
{
    valueText = GravityText(gravity);
    Store(name);
}

// ---- The resource file's lines.

// The resource a line sets in one of the forms that would give this
// program's value: "Quorvel" or "quorvel", then "*" or ".", the name and
// the colon, blanks allowed around the name.
static bool SetsResource(const StringC& line, const CharSpanC& name)
{
    // Compiled on the first call and kept for the later ones. The group must end in a character
    // that is neither blank nor tab, so for "Quorvel*font  : x" it holds font without the blanks
    // before the colon.
    static RegexC linePattern("^[ \t]*[Qq]uorvel[*.]\\([^:]*[^: \t]\\)[ \t]*:");
    if (linePattern.Match(line, 0) < 0)
        return false;
    return line.Span(linePattern[1]).Compare(name) == 0;
}

StringC* PrefC::FindLine(StringListC& lines, const char* name, unsigned start)
{
    CharSpanC bare(name);
    // SetsResource compares with the name after "Quorvel*" or "Quorvel.", so a name given with the
    // prefix has to lose it here or it would match no line.
    if (bare.StartsWith(resourcePrefix))
        bare = bare(resourcePrefix.length, bare.length - resourcePrefix.length);
    for (unsigned i = start; i < lines.Size(); i++) {
        if (SetsResource(*lines[i], bare))
            return lines[i];
    }
    return nullptr;
}

void PrefC::Update(StringListC& lines, const char* name)
{
    Trace(2, "Update %s %s", name, valueText.data ? valueText.data : "");
    SetResourceName(name);
    resourceName += ":\t";
    // From here resourceName is the complete line. Only this copy is escaped; valueText keeps the
    // plain value.
    resourceName += EscapeResourceValue(valueText.data);
    StringC* line = FindLine(lines, name);
    if (!line) {
        lines.Append(resourceName);
        Trace(3, "   Added new line");
        return;
    }
    Trace(3, "   Modifying line: %s", line->data);
    *line = resourceName;
    Trace(3, "   New line is   : %s", line->data);
    // FindLine gives a pointer into the list, and its distance from the first string is the index.
    // This relies on the list keeping its strings side by side.
    unsigned index = static_cast<unsigned>(line - lines[0]);
    while (StringC* later = FindLine(lines, name, index + 1)) {
        index = static_cast<unsigned>(later - lines[0]);
        Trace(3, "   Removing later line: %s", later->data);
        lines.Remove(index);
        // The line after the removed one has moved into its place, so the next search must start
        // at the same index. With matches at 2, 5 and 6, removing 5 moves the last to 5; index
        // drops to 4 and the search starts at 5 again.
        index--;
    }
}

void PrefC::UpdateString(StringListC& lines, const char* name, const StringC& text)
{
    valueText = text.data ? text : StringC("");
    Update(lines, name);
}

void PrefC::UpdateBool(StringListC& lines, const char* name, bool value)
{
    valueText = value ? "True" : "False";
    Update(lines, name);
}

void PrefC::UpdateInt(StringListC& lines, const char* name, int value)
{
    valueText = "";
    valueText += value;
    Update(lines, name);
}

void PrefC::UpdateFloat(StringListC& lines, const char* name, double value)
{
    valueText = FloatText(value);
    Update(lines, name);
}

void PrefC::UpdateList(StringListC& lines, const char* name, const StringListC& list)
{
    valueText = ListText(list);
    Update(lines, name);
}

void PrefC::UpdateDict(StringListC& lines, const char* name, const RuleDictC& dict)
{
    valueText = DictText(dict);
    Update(lines, name);
}

void PrefC::UpdateGravity(StringListC& lines, const char* name, int gravity)
{
    valueText = GravityText(gravity);
    Update(lines, name);
}

bool PrefC::ReadResFile(StringListC& lines)
{
    StringC fileName = ResourceFileName();
    StringC text;
    if (text.ReadFile(fileName.data)) {
        ParseResLines(text, lines, false);
        return true;
    }
    // Saved before stat can overwrite it, since the message below gives the reason the read
    // failed.
    int error = errno;
    struct stat status;
    // Only ENOENT proves that there is no file. After another stat error, or when stat succeeds,
    // the file may hold lines that a rewrite would lose, so the read counts as failed.
    if (stat(fileName.data, &status) != 0 && errno == ENOENT)
        return true;
    StringC message("Could not read file: \"");
    message += fileName;
    message += "\".\n";
    message += SystemErrorText(error);
    ReportMessage(message.data, ERROR_MESSAGE);
    return false;
}

bool PrefC::WriteResFile(const StringListC& lines)
{
    // The leading "::" picks the free function; without it this method would call itself without
    // end.
    return ::WriteResFile(lines);
}

// ---- Rule text.

static bool IsTrimmed(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

static StringC Trimmed(const CharSpanC& text)
{
    unsigned start = 0;
    unsigned end = text.length;
    // Start stops at end, so a text of blanks alone comes out empty and the loop below has nothing
    // to do.
    while (start < end && IsTrimmed(text.data[start]))
        start++;
    while (end > start && IsTrimmed(text.data[end - 1]))
        end--;
    return StringC(text(start, end - start));
}

// One segment, the text before its ";": split at the last "::" that leaves
// a character on both sides.
static void ReadRule(const CharSpanC& segment, RuleDictC& dict)
{
    // Runs backwards from the last place that leaves a character after the "::" and stops before
    // index 0, which would leave no pattern. "a::b::c" is 7 long, so at starts at 4 and splits it
    // into a::b and c. A segment shorter than 3 starts at 0, as the unsigned subtraction would
    // wrap.
    for (unsigned at = segment.length >= 3 ? segment.length - 3 : 0; at >= 1; at--) {
        if (segment.data[at] != ':' || segment.data[at + 1] != ':')
            continue;
        StringC pattern = Trimmed(segment(0, at));
        StringC value = Trimmed(segment(at + 2, segment.length - at - 2));
        // A blank pattern would match every message.
        if (pattern.length > 0 && value.length > 0)
            dict.Add(RegexC(pattern), value);
        // Only the last split is tried: "a::b:: " has a blank value there and forms no rule,
        // although the earlier "::" has text on both sides.
        return;
    }
}

void PrefC::ReadDict(const CharSpanC& text, RuleDictC& dict)
{
    unsigned start = 0;
    for (unsigned i = 0; i < text.length; i++) {
        if (text.data[i] != ';')
            continue;
        if (i > start)
            ReadRule(text(start, i - start), dict);
        start = i + 1;
    }
}

// ---- One list of values for both destinations.

bool PrefC::PutToDatabase(const std::function<void()>& put)
{
    fileLines = nullptr;
    put();
    return true;
}

bool PrefC::PutToFile(const std::function<void()>& put)
{
    StringListC lines;
    // A failed read ends here, before put has run and before the file is touched.
    if (!ReadResFile(lines))
        return false;
    fileLines = &lines;
    put();
    // The list lives only as long as this call, so the pointer to it must be cleared before
    // returning, or a later Put writer would use a list that is gone.
    fileLines = nullptr;
    return WriteResFile(lines);
}

void PrefC::PutString(const char* name, const StringC& text)
{
    // While fileLines is null, as it is from construction, the value goes to the database. The
    // other Put writers choose the same way.
    fileLines ? UpdateString(*fileLines, name, text) : StoreString(name, text);
}

void PrefC::PutBool(const char* name, bool value)
{
    fileLines ? UpdateBool(*fileLines, name, value) : StoreBool(name, value);
}

void PrefC::PutInt(const char* name, int value)
{
    fileLines ? UpdateInt(*fileLines, name, value) : StoreInt(name, value);
}

void PrefC::PutList(const char* name, const StringListC& list)
{
    fileLines ? UpdateList(*fileLines, name, list) : StoreList(name, list);
}

void PrefC::PutDict(const char* name, const RuleDictC& dict)
{
    fileLines ? UpdateDict(*fileLines, name, dict) : StoreDict(name, dict);
}

void PrefC::PutGravity(const char* name, int gravity)
{
    fileLines ? UpdateGravity(*fileLines, name, gravity) : StoreGravity(name, gravity);
}
