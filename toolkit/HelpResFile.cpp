/*
 * Turns the help resources of an Xrm database into text lines and writes such lines out as
 * sections of a file. ReadHelpResources runs CollectEntry over the database, which sorts the
 * entries into three lists by their last quark. WriteHelpResSection prints one such list together
 * with its edits and leaves out the lines for which Replaced finds an edit.
 */
#include "toolkit/HelpResFile.h"

#include <cstring>

namespace {

const char* const dashes = "!--------------------------------------------------";
const char* const titles[] = {"! Quick Help", "! Context Help", "! Help Button Helpcards"};

struct CollectC {
    HelpResEntryListC* lists;
    XrmQuark names[3];
};

Bool CollectEntry(XrmDatabase*, XrmBindingList bindings, XrmQuarkList quarks, XrmRepresentation*,
                  XrmValue* value, XPointer data)
{
    auto* collect = reinterpret_cast<CollectC*>(data);
    int count = 0;
    while (quarks[count] != NULLQUARK)
        count++;
    if (count == 0)
        return False;
    for (int resource = 0; resource < 3; ++resource) {
        if (quarks[count - 1] != collect->names[resource])
            continue;
        StringC line;
        for (int i = 0; i < count; ++i) {
            // A loose binding is written even before the first name, a tight one only between
            // names: a loose "a" and a tight "quickHelp" give "*a.quickHelp".
            if (bindings[i] == XrmBindLoosely)
                line += "*";
            else if (i > 0)
                line += ".";
            line += XrmQuarkToString(quarks[i]);
        }
        line += ":\t";
        const char* text = static_cast<const char*>(value->addr);
        // The copy ends at the value's size or at a null byte, whichever comes first. A raw line
        // feed would break the entry in two in the saved file.
        for (unsigned i = 0; text && i < value->size && text[i]; ++i) {
            if (text[i] == '\n')
                line += "\\n";
            else
                line += text[i];
        }
        collect->lists[resource].push_back(std::make_unique<HelpResEntryC>(line));
    }
    // False lets XrmEnumerateDatabase go on; True would end the enumeration here.
    return False;
}

bool PutLine(FILE* out, const char* text)
{
    return std::fputs(text, out) >= 0 && std::fputc('\n', out) != EOF;
}

// An edit of the same widget path replaces the database's line.
bool Replaced(const HelpResEntryC& entry, const HelpResEntryListC& edits)
{
    // The binding before the resource name is not part of the path, so an edit "form*quickHelp"
    // also replaces "form.quickHelp".
    CharSpanC path = entry.WidgetPath();
    for (const auto& edit : edits) {
        CharSpanC other = edit->WidgetPath();
        if (other.length == path.length && (path.length == 0 || other.Equals(path)))
            return true;
    }
    return false;
}

}  // namespace

void ReadHelpResources(XrmDatabase db, HelpResEntryListC* lists)
{
    if (!db)
        return;
    CollectC collect{lists,
                     {XrmStringToQuark("quickHelp"), XrmStringToQuark("contextHelp"),
                      XrmStringToQuark("helpcard")}};
    // Empty name and class prefixes make the enumeration cover the whole database.
    XrmQuark empty[] = {NULLQUARK};
    XrmEnumerateDatabase(db, empty, empty, XrmEnumAllLevels, CollectEntry,
                         reinterpret_cast<XPointer>(&collect));
}

bool WriteHelpResSection(FILE* out, int resource, const HelpResEntryListC& database,
                         const HelpResEntryListC& edits)
{
    if (!PutLine(out, "") || !PutLine(out, dashes) || !PutLine(out, titles[resource]) ||
        !PutLine(out, dashes) || !PutLine(out, ""))
        return false;
    for (const auto& entry : database)
        if (!Replaced(*entry, edits) && !PutLine(out, entry->Line().data))
            return false;
    if (!PutLine(out, dashes))
        return false;
    for (const auto& edit : edits)
        if (!PutLine(out, edit->Line().data))
            return false;
    return true;
}
