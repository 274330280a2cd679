/*
 * Builds and runs shell commands over quoted file names, and moves data between memory or streams
 * and the temporary files such commands need.
 */
#include "content/ExternalCoder.h"

#include "proc/SafeSystem.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ShellQuote.h"
#include "foundation/TempFile.h"
#include "foundation/FileUtils.h"

#include <unistd.h>

// A null name adds nothing and counts as success; on failure line is left incomplete and must not
// be run.
static bool AddName(StringC& line, const char* command, const char* name)
{
    if (!name)
        return true;
    line += ' ';
    if (ShellQuote(CharSpanC(name), line))
        return true;
    StringC text("The file name \"");
    text += name;
    text += "\" cannot be given to the command ";
    text += command;
    text += ".";
    ReportMessage(text.data, ERROR_MESSAGE);
    return false;
}

bool RunCoderCommand(const char* command, const char* first, const char* second,
                     const char* redirect, const char* output)
{
    StringC line(command);
    if (!AddName(line, command, first) || !AddName(line, command, second))
        return false;
    // redirect is used only along with output, and goes in unquoted so that the shell acts on it.
    if (output) {
        line += ' ';
        line += redirect;
        if (!AddName(line, command, output))
            return false;
    }
    return SafeSystem(line.data, nullptr) == 0;
}

bool EncodeThroughTempFile(const char* prefix, FILE* stream,
                           bool (*encode)(const char* output, void* data), void* data)
{
    StringC path;
    int fd = MakeTempFile(path, prefix);
    if (fd < 0)
        return false;
    // encode opens the file by name, so only the name is needed from here on.
    close(fd);
    bool ok = encode(path.data, data) &&
              CopyFile(path.data, nullptr, FinalNewline::Omit, FromLines::Copy, nullptr, stream);
    unlink(path.data);
    return ok;
}

bool WriteTempFile(const char* prefix, const CharSpanC& text, StringC& path)
{
    FILE* file = OpenTempFile(path, prefix, nullptr, "w+");
    if (!file)
        return false;
    bool ok = text.WriteFile(file);
    // Buffered text may reach the file only at fclose, so its failure counts as a failed write.
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok) {
        unlink(path.data);
        path = "";
    }
    return ok;
}
