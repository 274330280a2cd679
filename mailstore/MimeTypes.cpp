/*
 * Guesses a content type from a file's name or contents, and finds an extension for a type, using
 * tables read from mime.types files. A guess tries the built-in extensions, the user's table, the
 * system's table and the file's bytes in that order, and ends at text/plain. Both tables live in
 * function-local states that remember which file filled them, and a lookup first goes through a
 * load step that reads the file again only when its name or status differs.
 */
#include "mailstore/MimeTypes.h"

#include "content/MailText.h"
#include "content/MailcapFileC.h"
#include "foundation/MappedFileC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/FileUtils.h"
#include "foundation/Utf8Text.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One table with the name and status of the file it was read from. Until loaded is set the other
// fields count for nothing, so a first load is not taken for an unchanged file.
struct MimeTypesStateT {
    StringDictC* table = nullptr;
    StringC loadedName;
    bool loaded = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {0, 0};
};

MimeTypesStateT& State()
{
    static MimeTypesStateT state;
    return state;
}

// The system's table, consulted for a guess after the user's: only the
// user's names fill the include dialog's type menus.
MimeTypesStateT& SystemState()
{
    static MimeTypesStateT state;
    return state;
}

const char* const systemMimeTypesFile = "/etc/mime.types";

StringC MimeTypesFile()
{
    // A variable set to the empty text still counts as set, and TableType tests it the same way.
    if (const char* name = std::getenv("MIMETYPES"))
        return StringC(name);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        struct passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : "";
    }
    StringC name(home);
    name += "/.mime.types";
    return name;
}

bool Unchanged(const MimeTypesStateT& state, const StringC& name, const struct stat& info)
{
    return state.loaded && state.loadedName.Equals(name) && state.device == info.st_dev &&
           state.inode == info.st_ino && state.size == info.st_size &&
           state.modified.tv_sec == info.st_mtim.tv_sec &&
           state.modified.tv_nsec == info.st_mtim.tv_nsec;
}

// A blank after a backslash does not separate: the word runs on through it and keeps the
// backslash.
bool IsSeparator(const StringC& line, unsigned i)
{
    char c = line.data[i];
    return (c == ' ' || c == '\t' || c == '\n') && (i == 0 || line.data[i - 1] != '\\');
}

// The first word is the type and each later one a key for it: "text/html html htm" adds html and
// htm, both with text/html. A type alone adds nothing.
void AddLine(StringDictC& table, const StringC& line)
{
    StringC type;
    unsigned i = 0;
    while (i < line.length) {
        while (i < line.length && IsSeparator(line, i))
            i++;
        unsigned start = i;
        while (i < line.length && !IsSeparator(line, i))
            i++;
        if (i == start)
            break;
        StringC word(line.Span(start, i - start));
        word.Trim();
        if (type.length == 0)
            type = word;
        else
            table.Add(word, type);
    }
}

struct BuiltInT {
    const char* extension;
    const char* type;
    // True makes case count: "JPG" matches jpg, but "A" does not match a.
    bool exact;
};

const BuiltInT builtIn[] = {
    {"gif", "image/gif", false},
    {"jpg", "image/jpeg", false},
    {"jpeg", "image/jpeg", false},
    {"au", "audio/basic", false},
    {"mpg", "video/mpeg", false},
    {"mpeg", "video/mpeg", false},
    {"ps", "application/postscript", false},
    {"o", "application/octet-stream", true},
    {"a", "application/octet-stream", true},
    {"c", "text/plain", false},
    {"cc", "text/plain", false},
    {"h", "text/plain", false},
};

// The type its contents tell, or nothing.
void TypeFromContents(const StringC& fileName, StringC& out)
{
    MappedFileC* file = MapFile(fileName.data, MAP_READ_ONLY);
    if (!file)
        return;
    // The first test that holds decides, so a mail message with 8-bit bytes that are not UTF-8
    // ends as application/octet-stream. The bytes belong to the mapping, which must outlast the
    // tests.
    const CharSpanC& data = file->data;
    // UTF-8 is text, as every text here is; other 8-bit bytes are not.
    if (Has8Bit(data) && !IsValidUtf8(data))
        out = "application/octet-stream";
    else if (data.StartsWith("From ", 5, 0, true) || data.Find("\nTo:", 4, 0, false) ||
             data.Find("\nFrom:", 6, 0, false) || data.Find("\nSubject:", 9, 0, false))
        out = "message/rfc822";
    else if (data.Find("<nl>", 4, 0, false) || data.Find("<lt>", 4, 0, false))
        out = "text/richtext";
    else if (HasEnrichedCommands(data))
        out = "text/enriched";
    UnmapFile(file);
}

}  // namespace

StringDictC& MimeTypes()
{
    LoadMimeTypes();
    return *State().table;
}

// Brings state's table up to date with the file name.
static void LoadTable(MimeTypesStateT& state, const StringC& name)
{
    // Made even when the file cannot be read, since callers dereference the table without a test.
    if (!state.table)
        state.table = new StringDictC;
    // Taken before the file is mapped: after a change in between, the older status is recorded and
    // the next load reads the file again.
    struct stat info;
    if (stat(name.data, &info) != 0 || Unchanged(state, name, info))
        return;
    MappedFileC* file = MapFile(name.data, MAP_READ_ONLY);
    if (!file)
        return;

    // Emptied only once the file is mapped, so a failure up to here keeps the old entries.
    StringDictC& table = *state.table;
    table.RemoveAll();
    unsigned pos = 0;
    StringC line;
    while (ReadMailcapLine(file->data, pos, line)) {
        if (Debug2())
            std::printf("Found mime-types entry: %s\n", line.data);
        AddLine(table, line);
    }
    UnmapFile(file);
    state.loadedName = name;
    state.loaded = true;
    state.device = info.st_dev;
    state.inode = info.st_ino;
    state.size = info.st_size;
    state.modified = info.st_mtim;
}

void LoadMimeTypes()
{
    LoadTable(State(), MimeTypesFile());
}

// The type the user's table, then the system's, gives the extension, or
// null.  A MIMETYPES the user set names the one table there is.
static const StringC* TableType(const StringC& extension)
{
    if (const StringC* type = MimeTypes().ValueOf(extension))
        return type;
    if (std::getenv("MIMETYPES"))
        return nullptr;
    LoadTable(SystemState(), systemMimeTypesFile);
    return SystemState().table->ValueOf(extension);
}

void GuessContentType(const CharSpanC& fileName, StringC& out)
{
    out = "";
    // A dot in a directory name is no extension.
    CharSpanC base = BaseName(fileName);
    if (const char* dot = base.length ? base.FindLast('.', base.length - 1) : nullptr) {
        // In "notes.tar.gz" the last dot is at 9, so at is 10 and the extension is the 2
        // characters "gz".
        unsigned at = static_cast<unsigned>(dot - base.data) + 1;
        CharSpanC extension = base(at, base.length - at);
        for (const BuiltInT& known : builtIn) {
            if (extension.Equals(known.extension,
                                 static_cast<unsigned>(std::strlen(known.extension)), 0,
                                 known.exact)) {
                out = known.type;
                return;
            }
        }
        if (const StringC* type = TableType(StringC(extension)))
            out = *type;
    }
    if (out.length == 0)
        TypeFromContents(StringC(fileName), out);
    if (out.length == 0)
        out = "text/plain";
}

// Searches the user's table alone, in index order: image/gif gives the empty text unless that
// table holds it, although a guess knows gif as built in.
void ExtensionForType(const CharSpanC& type, StringC& out)
{
    StringDictC& table = MimeTypes();
    for (unsigned i = 0; i < table.count; i++) {
        if (table.ValueAt(i)->Equals(type, 0, false)) {
            out = *table.KeyAt(i);
            return;
        }
    }
    out = "";
}
