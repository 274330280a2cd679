/*
 * Loads mail aliases from a personal, a group and further files into three dictionaries, expands
 * alias names in address text and writes edited dictionaries back. The constructor resolves the
 * file names, reads the files and keeps copies of the personal and group dictionaries. WriteFile
 * compares against these copies to decide which file to rewrite, and a copy is renewed only after
 * a successful write. Rewriting parses the present file into lines and changes just its alias
 * lines. Expansion recurses between ExpandOn, which splits a text into addresses, and
 * ExpandAddress, which replaces one of them, with shared state that stops loops and runaway
 * growth.
 */
#include "prefs/AliasPrefC.h"

#include "content/AddressC.h"
#include "content/MailText.h"
#include "foundation/FileUtils.h"
#include "foundation/LengthLimit.h"
#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "mailstore/AppResources.h"
#include "mailstore/ReplaceFile.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/PrefDialogHostC.h"
#include "prefs/SendPrefC.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

static StringC Trimmed(const CharSpanC& text)
{
    StringC trimmed(text);
    trimmed.Trim();
    return trimmed;
}

// ---- Reading.

bool AliasPrefC::ReadAliases(const StringC& path, StringDictC& dict, bool isOther)
{
    Trace(1, "Reading aliases from %s", path.data ? path.data : "");
    StringC file;
    if (!path.data || !ReadRegularFile(path.data, file, maxTextLength))
        return false;
    // NextAliasLine moves pos on through the file and ends the loop when no line is left.
    unsigned pos = 0;
    AliasLineC line;
    while (NextAliasLine(file, pos, line)) {
        StringC name;
        StringC value;
        const char* form = "mailrc";
        // The mailrc form is tried first in every kind of file, and only its values go through
        // CleanValue. Elm and pine values are added as parsed.
        if (ParseMailrcLine(line.text, name, value))
            CleanValue(value);
        else if (!isOther)
            continue;
        else if (ParseElmLine(line.text, name, value))
            form = "elm";
        else if (ParsePineEntry(file, pos, line.text, name, value))
            form = "pine";
        else
            continue;
        dict.Add(name, value);
        Trace(2, "   Found %s alias: %s: %s", form, name.data, value.data ? value.data : "");
    }
    return true;
}

// The group file lies in QRVLIB; without it there is none.
static StringC DefaultGroupFile()
{
    const char* library = std::getenv("QRVLIB");
    // An empty QRVLIB counts as unset; otherwise the name would become "/mailrc" in the root
    // directory.
    if (!library || !*library)
        return StringC("");
    StringC name(library);
    name += "/mailrc";
    return name;
}

// The expanded group file name when it is absolute, else empty: a name
// relative to the working directory would let whatever "mailrc" lies
// where the program was started redirect the mail sent to an alias.
static StringC UsableGroupFile(const StringC& configured)
{
    // An empty setting falls back to the default here too, so setting the resource to nothing does
    // not turn the group file off while QRVLIB is set.
    StringC name = configured.length > 0 ? configured : DefaultGroupFile();
    ShellExpand(name);
    if (name.length == 0 || name.StartsWith('/'))
        return name;
    Trace(1, "The group alias file %s is not an absolute path and is not used", name.data);
    return StringC("");
}

AliasPrefC::AliasPrefC()
{
    StringC home = StoreSettings().HomeDirectory();
    // Without a home directory the personal file is "./.mailrc", relative to the working
    // directory.
    StringC personal = (home.length > 0 ? home : StringC(".")) + "/.mailrc";
    mailrcFile = GetAppStringResource("mailrcFile", personal.data);
    groupMailrcFile = GetAppStringResource("groupMailrcFile", DefaultGroupFile().data);
    otherAliasFiles = GetAppStringResource("otherAliasFiles", "");
    // The expanded name is kept apart from mailrcFile, because PutValues saves the setting as it
    // was configured, not its expansion.
    personalFileName = mailrcFile;
    ShellExpand(personalFileName);
    groupFileName = UsableGroupFile(groupMailrcFile);
    ExtractList(otherAliasFiles, otherFiles);
    ShellExpandList(otherFiles);

    // Must be set before the files are read, so that repeated names are kept in file order.
    for (StringDictC* dict : {&personalAliases, &groupAliases, &otherAliases})
        dict->AllowDuplicates(true);
    ReadAliases(personalFileName, personalAliases, false);
    ReadAliases(groupFileName, groupAliases, false);
    for (unsigned i = 0; i < otherFiles.Size(); i++)
        ReadAliases(*otherFiles[i], otherAliases, true);
    // Taken straight after reading, so only later edits count as changes. If a file could not be
    // read, both dictionaries are empty and equal, and WriteFile leaves that file alone until
    // aliases are added.
    writtenPersonal = personalAliases;
    writtenGroup = groupAliases;

    sortAliases = GetAppBooleanResource("sortAliases", false);
    ExtractList(GetAppStringResource("hideAddresses", ""), hideAddresses);
}

void AliasPrefC::EditPersonal(Widget parent)
{
    EditPrefDialog(PrefDialog::PersonalAliases, parent);
}

void AliasPrefC::EditGroup(Widget parent)
{
    EditPrefDialog(PrefDialog::GroupAliases, parent);
}

// ---- Mailrc values.

void AliasPrefC::CleanValue(StringC& value)
{
    StringC separated = SeparateAliasWords(value);
    StringC out("");
    // The text is put together again from its parts, with lead and comma kept, so only the quoting
    // of the items changes.
    for (const AliasItemC& item : SplitAliasItems(separated)) {
        out += item.lead;
        out += UnquotedAliasItem(item.item);
        if (item.comma)
            out += ',';
    }
    value = out;
}

StringC AliasPrefC::MailrcForm(const StringC& value)
{
    // A line end would start a line of its own in the file.
    StringC oneLine;
    for (unsigned i = 0; i < value.length; i++) {
        char c = value.data[i];
        // A line end becomes a comma and so still separates: "ann\nbob" turns into "ann,bob" and
        // not "annbob". NUL characters are dropped.
        if (c == '\n' || c == '\r')
            oneLine += ',';
        else if (c != '\0')
            oneLine += c;
    }
    StringC form("");
    for (const AliasItemC& item : SplitAliasItems(oneLine)) {
        StringC word = MailrcWord(Trimmed(item.item));
        if (word.length == 0)
            continue;
        if (form.length > 0)
            form += ' ';
        form += word;
    }
    // A last backslash would join the next line to this one.
    while (form.length > 0) {
        // Blanks are cut together with backslashes, since removing one can lay bare the other:
        // "ann \" loses the backslash, then the blank, and ends as "ann".
        char last = form.data[form.length - 1];
        if (last != '\\' && !IsBlank(last))
            break;
        form.CutTail(1);
    }
    return form;
}

// ---- Writing mailrc files.

// A name a mailrc line can hold and give back: one word that cannot end
// the line or continue it.
static bool IsWritableName(const StringC& name)
{
    if (name.length == 0 || name.data[name.length - 1] == '\\')
        return false;
    for (unsigned i = 0; i < name.length; i++) {
        char c = name.data[i];
        if (IsBlank(c) || c == '\n' || c == '\r' || c == '\0')
            return false;
    }
    return true;
}

// The value a line gives when it is read.
static StringC ValueRead(const CharSpanC& mailrcValue)
{
    StringC value(mailrcValue);
    AliasPrefC::CleanValue(value);
    return value;
}

// The alias line of the name that starts at index start, or -1.
static int FindAliasLine(const std::vector<AliasLineC>& lines, const StringC& name, size_t start,
                         StringC* value = nullptr)
{
    StringC lineName;
    StringC lineValue;
    for (size_t i = start; i < lines.size(); i++) {
        // lineValue is handed out only for a match; otherwise the caller's value stays as it was.
        if (ParseMailrcLine(lines[i].text, lineName, lineValue) && lineName.Compare(name) == 0) {
            if (value)
                *value = lineValue;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void AliasPrefC::UpdateMailrcLines(std::vector<AliasLineC>& lines, const StringDictC& dict)
{
    StringC name;
    StringC value;
    // Runs from the end so that erasing a line does not move those still to be visited. For three
    // lines i takes 2, 1 and 0; for none the body is never entered.
    for (size_t i = lines.size(); i-- > 0;) {
        if (ParseMailrcLine(lines[i].text, name, value) && !dict.Includes(name))
            lines.erase(lines.begin() + static_cast<long>(i));
    }
    for (unsigned i = 0; i < dict.Size(); i++) {
        const StringC& key = *dict.KeyAt(i);
        // A name that does not fit is skipped and traced, and the remaining aliases are still
        // written.
        if (!IsWritableName(key)) {
            Trace(1, "   Alias not written, its name cannot stand in a mailrc line: %s", key.data);
            continue;
        }
        StringC form = MailrcForm(*dict.ValueAt(i));
        AliasLineC line;
        line.raw = "alias " + key + "\t" + form;
        line.text = Trimmed(line.raw);
        line.lineFeed = true;
        StringC oldValue;
        int index = FindAliasLine(lines, key, 0, &oldValue);
        if (index < 0) {
            lines.push_back(line);
            Trace(1, "   Added new line");
        } else if (ValueRead(oldValue).Compare(ValueRead(form)) != 0) {
            Trace(1, "   Modifying line: %s", lines[index].raw.data);
            lines[index] = line;
            Trace(1, "   New line is   : %s", line.raw.data);
        }
    }
}

// The present text of the mailrc file, empty when there is none yet;
// false, with errno set, for a file that exists but may not be read or
// written, which must not be replaced from the aliases alone.
static bool ReadMailrcForUpdate(const StringC& path, StringC& text)
{
    text = "";
    struct stat status;
    // A missing file is no failure: the text stays empty and the aliases become a new file. Any
    // other stat error stops the update with errno as stat set it.
    if (stat(path.data, &status) != 0)
        return errno == ENOENT;
    // Write permission is asked for explicitly, because replacing a file as a whole depends on its
    // directory and could succeed even for a read-only file.
    if (access(path.data, R_OK | W_OK) != 0)
        return false;
    return ReadRegularFile(path.data, text, maxTextLength);
}

bool AliasPrefC::WriteMailrc(const StringC& path, const StringDictC& dict)
{
    Trace(1, "Opening mailrc file: %s", path.data ? path.data : "");
    StringC text;
    if (!path.data || !ReadMailrcForUpdate(path, text))
        return false;
    std::vector<AliasLineC> lines;
    unsigned pos = 0;
    AliasLineC line;
    while (NextAliasLine(text, pos, line))
        lines.push_back(line);
    UpdateMailrcLines(lines, dict);
    StringC content = AliasFileText(lines);
    ReplaceResultT result = ReplaceWithText(path, content);
    // A file that was replaced counts as written even when ok is not set, since its new content is
    // already in place.
    if (result.ok || result.replaced)
        return true;
    // SaveAliases builds its message from errno, so the error kept in the result is put back
    // there.
    errno = result.error;
    return false;
}

// The same names with the same values, in any order.
static bool SameAliases(const StringDictC& a, const StringDictC& b)
{
    // The loop looks only for a's names in b; without the size check, names that b has in addition
    // would go unnoticed.
    if (a.Size() != b.Size())
        return false;
    for (unsigned i = 0; i < a.Size(); i++) {
        const StringC* value = b.ValueOf(*a.KeyAt(i));
        if (!value || value->Compare(*a.ValueAt(i)) != 0)
            return false;
    }
    return true;
}

bool AliasPrefC::PersonalChanged() const
{
    return !SameAliases(personalAliases, writtenPersonal);
}

bool AliasPrefC::GroupChanged() const
{
    return !SameAliases(groupAliases, writtenGroup);
}

bool AliasPrefC::SaveAliases(const StringC& path, const StringDictC& dict, StringDictC& written)
{
    // The group file name is empty when no absolute path could be made of the setting, so the
    // message says how to give one.
    if (path.length == 0) {
        ReportMessage("There is no group alias file: set QRVLIB to its directory, or "
                      "groupMailrcFile to its absolute path.",
                      ERROR_MESSAGE);
        return false;
    }
    if (WriteMailrc(path, dict)) {
        // The copy is renewed only on success; after a failure the dictionary still counts as
        // changed and the next WriteFile tries again.
        written = dict;
        return true;
    }
    StringC message("Could not write alias file: ");
    message += path;
    message += "\n";
    message += SystemErrorText(errno);
    ReportMessage(message.data, ERROR_MESSAGE);
    return false;
}

// ---- The record's own lines.

void AliasPrefC::PutValues()
{
    // These are the configured names, before expansion. The aliases themselves are not among the
    // values, as they live in their own files.
    PutString("mailrcFile", mailrcFile);
    PutString("groupMailrcFile", groupMailrcFile);
    PutString("otherAliasFiles", otherAliasFiles);
    PutBool("sortAliases", sortAliases);
    PutList("hideAddresses", hideAddresses);
}

bool AliasPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool AliasPrefC::WriteFile()
{
    bool ok = true;
    if (PersonalChanged())
        ok = SaveAliases(personalFileName, personalAliases, writtenPersonal);
    if (GroupChanged())
        ok = SaveAliases(groupFileName, groupAliases, writtenGroup) && ok;
    return PutToFile([this] { PutValues(); }) && ok;
}

// ---- Expansion.

struct AliasPrefC::ExpansionC {
    std::vector<StringC> path;  // the names being expanded, outermost first
    unsigned pieces = 0;        // addresses looked at so far
};

const StringC* AliasPrefC::Lookup(const CharSpanC& name) const
{
    StringC key(name);
    // The order sets the precedence: a personal alias hides a group alias of the same name, and
    // both hide one from the other files.
    for (const StringDictC* dict : {&personalAliases, &groupAliases, &otherAliases}) {
        if (const StringC* value = dict->ValueOf(key))
            return value;
    }
    return nullptr;
}

// The bare addresses of the text, joined by ", ".
static StringC BareAddresses(const StringC& text)
{
    AddressC list(text);
    StringC bare("");
    for (const AddressC* address = &list; address; address = address->next) {
        if (address->address.length == 0)
            continue;
        if (bare.length > 0)
            bare += ", ";
        bare += address->address;
    }
    return bare;
}

StringC AliasPrefC::ExpandAddress(const AddressC& address, int depth, bool ignoreHidden,
                                  ExpansionC& state)
{
    bool spaceEnds = SendPrefs().composeSpaceEndsAddress;
    StringC bare(address.address);
    // An address that comes with a name is already complete, so it is not looked up and does not
    // count towards the limit.
    if (address.name)
        return spaceEnds ? bare : address.text;
    // The count is shared by all levels of one expansion. The path stops loops but not breadth:
    // ten names that each list ten more give a hundred one level down. Past the limit a name is
    // returned unexpanded.
    if (++state.pieces > maxExpandedPieces)
        return bare;
    // The path holds only the names above this one, so an alias that lists itself stops here,
    // while the same name in two separate branches is expanded in both.
    for (const StringC& name : state.path) {
        if (name.Compare(bare) == 0)
            return bare;
    }
    const StringC* value = Lookup(bare);
    if (!value)
        return bare;
    // Depth counts replacements. With a standing for b and b for c, depth 1 turns "a" into "b",
    // and depth 2 expands that "b" once more at depth 1 and gives "c".
    if (depth >= 2) {
        StringC stored(*value);
        state.path.push_back(bare);
        StringC expanded = ExpandOn(stored, depth - 1, ignoreHidden, state);
        // The name leaves the path again so that later addresses on the same level can still use
        // it.
        state.path.pop_back();
        return expanded;
    }
    return spaceEnds ? BareAddresses(*value) : *value;
}

StringC AliasPrefC::ExpandOn(const StringC& text, int depth, bool ignoreHidden, ExpansionC& state)
{
    Trace(1, "%d Expanding alias string: %s", depth, text.data ? text.data : "");
    if (text.length == 0 || depth <= 0)
        return text;
    // The text is compared as a whole before it is split, so a hidden entry inside a longer list
    // matches only when it is expanded as a text of its own.
    if (!ignoreHidden && hideAddresses.Includes(text))
        return text + ":;";
    AddressC list(text);
    StringC result("");
    for (const AddressC* address = &list; address; address = address->next) {
        if (!address->text.data)
            continue;
        StringC piece = ExpandAddress(*address, depth, ignoreHidden, state);
        // Empty pieces are left out, so the result has no stray separators.
        if (piece.length == 0)
            continue;
        if (result.length > 0)
            result += ", ";
        result += piece;
    }
    Trace(1, "%d Expanded string: %s", depth, result.data);
    return result;
}

StringC AliasPrefC::Expand(const StringC& text, int depth, bool ignoreHidden)
{
    // Each call starts with an empty path and a count of 0, so one expansion does not use up the
    // limit of the next.
    ExpansionC state;
    return ExpandOn(text, depth, ignoreHidden, state);
}
