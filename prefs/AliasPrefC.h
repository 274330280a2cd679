// Mail aliases: short names that stand for one or more addresses.  They are
// read at start-up from the "alias" lines of the personal mailrc file, of a
// shared group mailrc file and of further alias files in mailrc, elm or
// pine form, into three dictionaries in file order.  Expand replaces alias
// names in an address text.  The personal and group aliases are edited in
// their dialogs; a changed dictionary is written back into its mailrc file,
// where only the alias lines that changed are touched.
//
// Mailrc alias values are held with their items separated by ", "; elm and
// pine values as the file has them, with the comment or full name in
// parentheses after them.
#ifndef QRV_PREFS_ALIASPREFC_H
#define QRV_PREFS_ALIASPREFC_H

#include "foundation/StringC.h"
#include "foundation/StringDictC.h"
#include "foundation/StringListC.h"
#include "mailstore/PrefC.h"
#include "prefs/AliasText.h"
#include "prefs/CurrentPrefC.h"

#include <vector>

typedef struct _WidgetRec* Widget;

class AddressC;

class AliasPrefC : public PrefC, public CurrentPrefC<AliasPrefC> {
public:
    // Reads the settings and every alias file; a file that cannot be read
    // gives no aliases, without a message.
    AliasPrefC();

    bool WriteDatabase() override;
    // Writes each alias dictionary that changed since it was read or last
    // written into its mailrc file, then the record's lines of the resource
    // file.  A file that cannot be written is shown as an error; the other
    // file and the resource lines are written all the same.  False when
    // anything failed.
    bool WriteFile() override;

    // The dialogs of the personal and of the group aliases, made on first
    // use.
    void EditPersonal(Widget parent);
    void EditGroup(Widget parent);

    // The most names one expansion looks up; later names stay as they are.
    static constexpr unsigned maxExpandedPieces = 10000;

    // text with its alias names replaced by their values, expanded again
    // down to depth levels.  A name already being expanded on the way to it
    // is not expanded again.  Unless ignoreHidden, a text (or a value being
    // expanded) that is on the hide list gives itself and ":;", an empty
    // group.  Never fails: names that are no aliases stay as their bare
    // addresses.
    StringC Expand(const StringC& text, int depth, bool ignoreHidden);

    // Reads the alias lines of one file into dict; isOther allows the elm
    // and pine forms.  False when the file cannot be read.
    bool ReadAliases(const StringC& path, StringDictC& dict, bool isOther);

    // Rewrites the alias lines of the mailrc file for dict: the lines of
    // names dict lacks go, a line whose value reads differently is
    // replaced, new names are appended, every other line stays as it is.
    // The file is replaced whole, keeping its mode, owner and links; an
    // existing file that cannot be read or written is left alone.  False,
    // with errno set, when it was not written.
    static bool WriteMailrc(const StringC& path, const StringDictC& dict);
    static void UpdateMailrcLines(std::vector<AliasLineC>& lines, const StringDictC& dict);

    // A mailrc value as the dictionaries hold it: blank-separated words
    // become items separated by ", ", and the quotes around an item that
    // holds nothing they need to protect go.
    static void CleanValue(StringC& value);
    // The value as a mailrc line holds it: items separated by blanks, an
    // item holding blanks quoted.  No line end, NUL or continuing backslash
    // can reach the line.
    static StringC MailrcForm(const StringC& value);

    // Whether a dictionary differs from what its file holds, as last read or
    // written.
    bool PersonalChanged() const;
    bool GroupChanged() const;

    const StringC& MailrcFile() const { return mailrcFile; }
    const StringC& GroupMailrcFile() const { return groupMailrcFile; }
    const StringC& OtherAliasFiles() const { return otherAliasFiles; }
    const StringC& PersonalFileName() const { return personalFileName; }
    // The group file: groupMailrcFile (QRVLIB's "mailrc" when not set)
    // expanded, only when that is an absolute path; empty otherwise, and
    // then no group aliases are read or written.
    const StringC& GroupFileName() const { return groupFileName; }
    const StringListC& OtherFiles() const { return otherFiles; }

    // In file order; the first definition of a name wins.
    StringDictC personalAliases;
    StringDictC groupAliases;
    StringDictC otherAliases;
    bool sortAliases;
    StringListC hideAddresses;

private:
    struct ExpansionC;
    StringC ExpandOn(const StringC& text, int depth, bool ignoreHidden, ExpansionC& state);
    StringC ExpandAddress(const AddressC& address, int depth, bool ignoreHidden, ExpansionC& state);
    const StringC* Lookup(const CharSpanC& name) const;
    bool SaveAliases(const StringC& path, const StringDictC& dict, StringDictC& written);
    void PutValues();

    StringC mailrcFile;
    StringC groupMailrcFile;
    StringC otherAliasFiles;
    StringC personalFileName;
    StringC groupFileName;
    StringListC otherFiles;
    // What the two mailrc files hold, as last read or written.
    StringDictC writtenPersonal;
    StringDictC writtenGroup;
};

// The application's record, else the built-in one.
inline AliasPrefC& AliasPrefs()
{
    return AliasPrefC::Current();
}

#endif
