#include "mailstore/PrefC.h"

#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/RegexC.h"
#include "foundation/ResourceLines.h"
#include "mailstore/AppResources.h"
#include "mailstore/StoreSettingsC.h"
#include "mailstore/ResourceFile.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

static const CharSpanC resourcePrefix("Quorvel*");

void PrefC::Escape(StringC& text)
{
    text = EscapeResourceValue(text.data);
}

void PrefC::Store(const char* name)
{
    resourceName = "";
    if (!CharSpanC(name).StartsWith(resourcePrefix))
        resourceName += resourcePrefix;
    resourceName += name;
    PutAppResource(resourceName.data, valueText.data);
}

void PrefC::StoreString(const char* name, const StringC& text)
{
    valueText = text;
    Escape(valueText);
    Store(name);
}

void PrefC::StoreBool(const char* name, bool value)
{
    valueText = value ? "True" : "False";
    Store(name);
}

StringC* PrefC::FindLine(StringListC& lines, const char* name)
{
    static RegexC* linePattern = nullptr;
    if (!linePattern)
        linePattern = new RegexC("^Quorvel\\*\\([^:]+\\):");
    CharSpanC bare(name);
    if (bare.StartsWith(resourcePrefix))
        bare = bare(resourcePrefix.length, bare.length - resourcePrefix.length);
    for (unsigned i = 0; i < lines.Size(); i++) {
        StringC* line = lines[i];
        if (linePattern->Match(*line, 0) < 0)
            continue;
        if (line->Span((*linePattern)[1]).Compare(bare) == 0)
            return line;
    }
    return nullptr;
}

void PrefC::Update(StringListC& lines, const char* name)
{
    if (Debug2()) {
        std::printf("Update %s %s\n", name, valueText.data ? valueText.data : "");
        std::fflush(stdout);
    }
    resourceName = "";
    if (!CharSpanC(name).StartsWith(resourcePrefix))
        resourceName += resourcePrefix;
    resourceName += name;
    resourceName += ":\t";
    resourceName += valueText;
    StringC* line = FindLine(lines, name);
    if (line) {
        if (DebugLevel() >= 3)
            std::printf("   Modifying line: %s\n", line->data);
        *line = resourceName;
        if (DebugLevel() >= 3)
            std::printf("   New line is   : %s\n", line->data);
    } else {
        lines.Append(resourceName);
        if (DebugLevel() >= 3)
            std::printf("   Added new line\n");
    }
    std::fflush(stdout);
}

void PrefC::UpdateString(StringListC& lines, const char* name, const StringC& text)
{
    valueText = text;
    Escape(valueText);
    Update(lines, name);
}

void PrefC::UpdateBool(StringListC& lines, const char* name, bool value)
{
    valueText = value ? "True" : "False";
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
    int error = errno;
    struct stat status;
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
    return ::WriteResFile(lines);
}
