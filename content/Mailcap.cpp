#include "content/Mailcap.h"

#include "foundation/Trace.h"
#include "proc/SafeSystem.h"
#include "content/MailcapC.h"
#include "content/MailcapFileC.h"
#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "content/PartHandlersC.h"
#include "content/SystemMailcapsC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ShellQuote.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// What a path element looked like when the files were read.
struct PathFileT {
    StringC name;
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified = {0, 0};
};

StringC SystemPath()
{
    return Installed<SystemMailcapsC>::Get().Path();
}

struct MailcapStateT {
    MailcapFileC* files = nullptr;
    MailcapFileC* last = nullptr;
    StringC searchPath;
    std::vector<PathFileT> pathFiles;
    int lastError = 0;
    bool anyRead = false;
};

MailcapStateT& State()
{
    static MailcapStateT state;
    return state;
}

void DeleteFiles()
{
    MailcapStateT& state = State();
    while (MailcapFileC* file = state.files) {
        state.files = file->next;
        delete file;
    }
    state.last = nullptr;
}

StringC SearchPath()
{
    if (const char* path = std::getenv("MAILCAPS"))
        return StringC(path);
    const char* home = std::getenv("HOME");
    StringC path(home ? home : "");
    path += "/.mailcap:";
    path += SystemPath();
    return path;
}

// The elements of the path; empty ones are skipped, "\:" stands for ":".
std::vector<StringC> SplitPath(const StringC& path)
{
    std::vector<StringC> names;
    StringC name;
    for (unsigned i = 0; i <= path.length; i++) {
        if (i < path.length && path.data[i] == '\\' && i + 1 < path.length &&
            path.data[i + 1] == ':') {
            name += ':';
            i++;
        } else if (i == path.length || path.data[i] == ':') {
            if (name.length)
                names.push_back(name);
            name = "";
        } else {
            name += path.data[i];
        }
    }
    return names;
}

// Whether the file is one of the system-wide files, by its identity, so
// that another spelling of the path or a link to it is known too.
bool IsSystemWide(const struct stat& info)
{
    for (const StringC& name : SplitPath(SystemPath())) {
        struct stat system;
        if (stat(name.data, &system) == 0 && system.st_dev == info.st_dev &&
            system.st_ino == info.st_ino)
            return true;
    }
    return false;
}

PathFileT LookAt(const StringC& name)
{
    PathFileT file;
    file.name = name;
    struct stat info;
    if (stat(name.data, &info) == 0) {
        file.exists = true;
        file.device = info.st_dev;
        file.inode = info.st_ino;
        file.size = info.st_size;
        file.modified = info.st_mtim;
    }
    return file;
}

bool SameLook(const PathFileT& a, const PathFileT& b)
{
    if (a.exists != b.exists)
        return false;
    return !a.exists ||
           (a.device == b.device && a.inode == b.inode && a.size == b.size &&
            a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec);
}

bool Matches(const StringC& pattern, const StringC& wanted)
{
    return pattern.Equals('*') || pattern.Equals(wanted, 0, false);
}

// Where a value comes from: a message is outside input, reduced to
// characters no shell treats specially before it is placed; the program's
// own file names and what the user typed or chose are placed as they are.
enum class ValueFrom { Message, Trusted };

// A value from a message reduced to characters no shell treats specially,
// and kept from reaching where its text does not belong: a leading "-"
// (an option) or "/" (a path from the root) and every ".." step (a path
// out of the directory it is placed in) become "_".
StringC ReducedMessageValue(const CharSpanC& given)
{
    StringC value = ShellSafe(given);
    if (value.length > 0 && (value.data[0] == '-' || value.data[0] == '/'))
        value.data[0] = '_';
    for (unsigned start = 0; start + 1 < value.length;) {
        const char* slash = CharSpanC(value).Find('/', start);
        unsigned end = slash ? static_cast<unsigned>(slash - value.data) : value.length;
        if (end - start == 2 && value.data[start] == '.' && value.data[start + 1] == '.')
            value.data[start] = value.data[start + 1] = '_';
        start = end + 1;
    }
    return value;
}

// The expansion of one command: the output so far and the shell's quoting
// state at its end.  Values leave the quoting state as they found it.
class ExpansionC {
public:
    explicit ExpansionC(const CharSpanC& command) : command(command) {}

    void Literal(const char* text, unsigned length)
    {
        out.Append(text, length);
        for (unsigned i = 0; i < length; i++)
            scan.Feed(text[i]);
    }

    void Value(const CharSpanC& given, ValueFrom from)
    {
        if (refused)
            return;
        StringC reduced;
        if (from == ValueFrom::Message)
            reduced = ReducedMessageValue(given);
        CharSpanC value = from == ValueFrom::Message ? CharSpanC(reduced) : given;
        if (scan.Escaped()) {
            Refuse("it puts a backslash before a value");
        } else if (scan.AfterDollar()) {
            Refuse("it puts a \"$\" before a value");
        } else if (scan.Opaque()) {
            // A shell reads this place again, by rules no quoting here
            // can follow: only text that means itself everywhere may go.
            if (IsShellSafe(value))
                out += value;
            else
                Refuse("a value lands where a shell reads it again and holds characters other than "
                       "letters, "
                       "digits and +,-./:=@_");
        } else if (!ShellQuote(value, out, scan.State())) {
            Refuse("a value holds a NUL or line-end character");
        }
        scan.Feed('_');  // the value is part of the word it lands in
    }

    void Refuse(const char* why)
    {
        if (refused)
            return;
        refused = true;
        StringC text("The mailcap command \"");
        text += command;
        text += "\" was not used: ";
        text += why;
        text += ".";
        ReportMessage(text.data, ERROR_MESSAGE);
    }

    CharSpanC command;
    StringC out;
    ShellScanC scan;
    bool refused = false;
};

// Where "%{name}" finds its parameter: a chain, or a body part.
struct ParamSourceT {
    const MimeParamC* params = nullptr;
    const MsgPartC* part = nullptr;

    const MimeParamC* Find(const CharSpanC& name) const
    {
        if (part)
            return part->Param(name);
        for (const MimeParamC* param = params; param; param = param->next)
            if (param->key.Equals(name, 0, false))
                return param;
        return nullptr;
    }
};

// The values a command may take.  The encoding name and the type text
// come from a message unless the entry itself supplied them.
struct ValuesT {
    CharSpanC file;
    CharSpanC encoding;
    CharSpanC typeText;
    ValueFrom typeFrom = ValueFrom::Message;
    ParamSourceT source;
    CharSpanC remoteUser;
    CharSpanC remotePassword;
};

StringC Expand(const CharSpanC& command, const ValuesT& values, bool* secret);

}  // namespace

MailcapC* FindMailcapEntry(MsgPartC* part, MailcapUse use)
{
    return part ? FindMailcapType(part->type, part->subtype, part, use) : nullptr;
}

MailcapFileC* MailcapFiles()
{
    return State().files;
}

int ReadMailcapFile(const StringC& name)
{
    MailcapStateT& state = State();
    Trace(1, "Reading mailcap file: %s", name.data);
    StringC text;
    struct stat info;
    if (stat(name.data, &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    errno = 0;
    if (!text.ReadFile(name.data))
        return errno ? errno : EIO;
    MailcapFileC* file = new MailcapFileC(name, text);
    file->systemWide = IsSystemWide(info);
    if (state.last)
        state.last->next = file;
    else
        state.files = file;
    state.last = file;
    return 0;
}

// The mailcap files as the table parts ask about their types.
class MailcapHandlersC : public PartHandlersC {
public:
    HandlingT Handling(MsgPartC* part) override
    {
        HandlingT handling;
        if (MailcapC* entry = FindMailcapEntry(part)) {
            handling.text = entry->isText;
            handling.shown = entry->viewCommand.length != 0;
            handling.printed = entry->print.length != 0;
        }
        return handling;
    }
};

void ReadMailcaps()
{
    static MailcapHandlersC handlers;
    SetPartHandlers(&handlers);
    MailcapStateT& state = State();
    DeleteFiles();
    state.searchPath = SearchPath();
    state.pathFiles.clear();
    state.lastError = ENOENT;
    state.anyRead = false;
    for (const StringC& name : SplitPath(state.searchPath)) {
        // Looked at before reading: a change during the read shows next time.
        state.pathFiles.push_back(LookAt(name));
        int error = ReadMailcapFile(name);
        if (error)
            state.lastError = error;
        else
            state.anyRead = true;
    }
}

int InitMailcap()
{
    ReadMailcaps();
    return State().anyRead ? 0 : State().lastError;
}

void UpdateMailcap()
{
    MailcapStateT& state = State();
    if (!SearchPath().Equals(state.searchPath)) {
        ReadMailcaps();
        return;
    }
    for (const PathFileT& known : state.pathFiles) {
        if (!SameLook(known, LookAt(known.name))) {
            ReadMailcaps();
            return;
        }
    }
}

static bool Allowed(const MailcapC* entry, MailcapUse use)
{
    return use == MailcapUse::Any || !(entry->needsTerminal || entry->copiousOutput);
}

// The program's own entries, consulted after every file of the search
// path: the retrieval of external bodies through the helper installed
// beside the program.  The ftp password is no argument: the helper reads
// it on its standard input.
static const char builtInMailcap[] =
    "message/external-body; qrvfetch \"%{access-type}\" %s \"%{site}\" \"%{directory}\" "
    "\"%{name}\" \"%{mode}\" \"%{server}\" \"%{ruser}\"\n";

static MailcapFileC& BuiltInMailcap()
{
    static MailcapFileC file(StringC("built-in"), builtInMailcap);
    return file;
}

static MailcapC* FindInFile(MailcapFileC& file, const StringC& type, const StringC& subtype,
                            MsgPartC* part, MailcapUse use)
{
    for (unsigned i = 0; i < file.entries.count; i++) {
        MailcapC* entry = file.entries[i];
        if (Matches(entry->type, type) && Matches(entry->subtype, subtype) &&
            Allowed(entry, use) && MailcapTest(entry, part))
            return entry;
    }
    return nullptr;
}

MailcapC* FindMailcapType(const StringC& type, const StringC& subtype, MsgPartC* part,
                          MailcapUse use)
{
    UpdateMailcap();
    for (MailcapFileC* file = State().files; file; file = file->next) {
        if (use == MailcapUse::UsersWindow && file->systemWide)
            continue;
        if (MailcapC* entry = FindInFile(*file, type, subtype, part, use))
            return entry;
    }
    return FindInFile(BuiltInMailcap(), type, subtype, part, use);
}

StringC TerminalViewCommand(const MailcapC& entry, const CharSpanC& title, const StringC& command)
{
    if (!entry.needsTerminal || command.length == 0)
        return command;
    // A title may come from a message: its control characters show as blanks.
    StringC shown(title);
    for (unsigned i = 0; i < shown.length; i++)
        if (static_cast<unsigned char>(shown.data[i]) < 0x20 || shown.data[i] == 0x7f)
            shown.data[i] = ' ';
    StringC out("xtermexec");
    out += ' ';
    if (!ShellQuote(shown, out))
        return StringC();
    out += " /bin/sh -c ";
    if (!ShellQuote(command, out))
        return StringC();
    return out;
}

// The test command with the values of the entry's own type.
static StringC TypeTestCommand(const MailcapC* entry, bool* secret)
{
    StringC typeText(entry->type);
    if (!entry->subtype.Equals('*')) {
        typeText += '/';
        typeText += entry->subtype;
    }
    ValuesT values;
    values.typeText = typeText;
    values.typeFrom = ValueFrom::Trusted;
    return Expand(entry->test, values, secret);
}

bool MailcapTest(MailcapC* entry, MsgPartC* part)
{
    if (!entry || entry->test.length == 0)
        return true;
    bool secret = false;
    StringC command;
    StringC file;
    if (!part) {
        command = TypeTestCommand(entry, &secret);
    } else if (!entry->test.Find("%s", 2, 0, true)) {
        command = ExpandPartCommand(entry->test, part, CharSpanC(), &secret);
    } else if (part->CreateDataFile(entry, file)) {
        command = ExpandPartCommand(entry->test, part, file, &secret);
    }
    if (command.length == 0)
        return false;
    int status = SafeSystem(command.data, nullptr, secret);
    Trace(1, "%s returns %d", secret ? "(secret test command)" : command.data, status);
    return status == 0;
}

StringC ExpandMailcapCommand(const CharSpanC& command, const CharSpanC& file,
                             const CharSpanC& encoding, const CharSpanC& typeText,
                             const MimeParamC* params, const CharSpanC& remoteUser,
                             const CharSpanC& remotePassword, bool* secret)
{
    ValuesT values;
    values.file = file;
    values.encoding = encoding;
    values.typeText = typeText;
    values.source.params = params;
    values.remoteUser = remoteUser;
    values.remotePassword = remotePassword;
    return Expand(command, values, secret);
}

StringC ExpandPartCommand(const CharSpanC& command, MsgPartC* part, const CharSpanC& file,
                          bool* secret)
{
    ValuesT values;
    values.file = file;
    if (part) {
        values.encoding = EncodingName(part->encoding);
        values.typeText = part->typeText;
        values.source.part = part;
        values.remoteUser = part->remoteUser;
        values.remotePassword = part->remotePassword;
    }
    return Expand(command, values, secret);
}

namespace {

// "%{name}": the parameter of that name, else the remote user or password
// the user gave, else nothing.
void Reference(ExpansionC& expansion, const CharSpanC& name, const ValuesT& values, bool* secret)
{
    if (const MimeParamC* param = values.source.Find(name)) {
        expansion.Value(param->value, ValueFrom::Message);
    } else if (values.remoteUser.length && name.Equals("ruser", 5, 0, false)) {
        expansion.Value(values.remoteUser, ValueFrom::Trusted);
    } else if (values.remotePassword.length && name.Equals("rpwd", 4, 0, false)) {
        // The password is kept as typed, so the substitution is the
        // identity; what matters is that it is quoted and untraced.
        expansion.Value(values.remotePassword, ValueFrom::Trusted);
        if (secret)
            *secret = true;
    }
}

// "cat <file> | " before a command that reads the file on its input.
void PipeFile(ExpansionC& expansion, const CharSpanC& file)
{
    StringC piped("cat ");
    if (ShellQuote(file, piped)) {
        piped += " | ";
        piped += expansion.out;
        expansion.out = piped;
    } else {
        expansion.Refuse("the file name holds a NUL or line-end character");
    }
}

StringC Expand(const CharSpanC& command, const ValuesT& values, bool* secret)
{
    if (secret)
        *secret = false;
    ExpansionC expansion(command);
    bool fileUsed = false;
    unsigned i = 0;
    while (i < command.length && !expansion.refused) {
        const char* here = command.data + i;
        char next = i + 1 < command.length ? here[1] : '\0';
        if (here[0] != '%' || !next || !std::strchr("%set{", next)) {
            expansion.Literal(here, 1);
            i++;
        } else if (next == '%') {
            expansion.Literal("%", 1);
            i += 2;
        } else if (next == '{') {
            const char* close = static_cast<const char*>(
                std::memchr(here + 2, '}', command.length - i - 2));
            if (!close || close == here + 2) {
                expansion.Literal(here, 2);
                i += 2;
            } else {
                Reference(expansion, CharSpanC(here + 2, static_cast<unsigned>(close - here - 2)),
                          values, secret);
                i = static_cast<unsigned>(close - command.data) + 1;
            }
        } else {
            const CharSpanC& value = next == 's'   ? values.file
                                     : next == 'e' ? values.encoding
                                                   : values.typeText;
            if (value.length == 0) {
                expansion.Literal(here, 2);
            } else {
                expansion.Value(value, next == 's' ? ValueFrom::Trusted : values.typeFrom);
                if (next == 's')
                    fileUsed = true;
            }
            i += 2;
        }
    }
    if (!fileUsed && values.file.length && !expansion.refused)
        PipeFile(expansion, values.file);
    if (expansion.refused)
        return StringC();
    return expansion.out;
}

}  // namespace

StringC ExpandMailcapCommand(const CharSpanC& command, const CharSpanC& file,
                             const CharSpanC& typeText)
{
    return ExpandMailcapCommand(command, file, CharSpanC(), typeText, nullptr, CharSpanC(),
                                CharSpanC());
}
