// The base of every preference record.  A record reads its settings once,
// as X resources with built-in defaults, and writes them back two ways: into
// the application's resource database, so that what reads resources later
// in this run sees them, and into the user's resource file, so that they
// last to the next start.
//
// Both get the same value text: a string as it is, a truth value as "True"
// or "False", an integer in decimal, a list as its items joined by tabs, a
// rule dictionary as "pattern<TAB>:: value;" for each rule, a gravity code
// as its name.  The database holds that text unchanged; only the file's
// lines carry it escaped for the resource-file syntax (Escape).
#ifndef QRV_MAILSTORE_PREFC_H
#define QRV_MAILSTORE_PREFC_H

#include "foundation/RuleDictC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <functional>

class PrefC {
public:
    PrefC() = default;
    virtual ~PrefC() = default;
    PrefC(const PrefC&) = delete;
    PrefC& operator=(const PrefC&) = delete;

    // Stores every value of the record in the resource database.
    virtual bool WriteDatabase() = 0;
    // Rewrites the record's lines of the resource file; true when written.
    virtual bool WriteFile() = 0;

    // Escapes a value in place for the resource-file syntax: backslashes
    // doubled, a newline as "\n" and a line continuation, a leading blank
    // or tab after a backslash.
    static void Escape(StringC& text);

    // Parses rule text ("pattern :: value;" after one another) into dict,
    // in the order of the text, through RuleDictC::Add.  A segment without
    // "::", text after the last ";" and a rule whose pattern or value is
    // empty once trimmed form no rule.
    static void ReadDict(const CharSpanC& text, RuleDictC& dict);

    // The value texts of the writers below.
    static StringC ListText(const StringListC& list);
    // A rule whose pattern or value holds ";" or a line break, or whose
    // value holds "::", would read back as other rules: it is left out,
    // with a trace.
    static StringC DictText(const RuleDictC& dict);
    // 1 "NorthWest" ... 9 "SouthEast"; every other code, 5 included, gives
    // "South".
    static const char* GravityText(int gravity);

protected:
    // "Quorvel*" and the name (unless it begins so already) set to the value
    // text in the application's resource database; nothing without one.
    void Store(const char* name);
    void StoreString(const char* name, const StringC& text);
    void StoreBool(const char* name, bool value);
    void StoreInt(const char* name, int value);
    // Written with "%f": six decimals.
    void StoreFloat(const char* name, double value);
    void StoreList(const char* name, const StringListC& list);
    void StoreDict(const char* name, const RuleDictC& dict);
    void StoreGravity(const char* name, int gravity);

    // Replaces the first line that sets the resource with "Quorvel*", the
    // name, a colon, a tab and the escaped value text, or appends that
    // line; later lines that set the same resource are removed, since the
    // resource manager would take the last one.
    void Update(StringListC& lines, const char* name);
    void UpdateString(StringListC& lines, const char* name, const StringC& text);
    void UpdateBool(StringListC& lines, const char* name, bool value);
    void UpdateInt(StringListC& lines, const char* name, int value);
    void UpdateFloat(StringListC& lines, const char* name, double value);
    void UpdateList(StringListC& lines, const char* name, const StringListC& list);
    void UpdateDict(StringListC& lines, const char* name, const RuleDictC& dict);
    void UpdateGravity(StringListC& lines, const char* name, int gravity);
    // The first line of the list from index start on that sets the resource
    // as "Quorvel*", "Quorvel." or "quorvel*" ("quorvel.") before the name,
    // blanks allowed before the colon; null when none does.
    static StringC* FindLine(StringListC& lines, const char* name, unsigned start = 0);

    // Reads the resource file into its logical lines.  A missing file is
    // read as empty; false only when a file exists that cannot be read, which
    // must then not be rewritten from the record's lines alone.
    static bool ReadResFile(StringListC& lines);
    // Writes the lines back as the whole resource file; true on success.
    static bool WriteResFile(const StringListC& lines);

    // For records whose two writers write the same values: put runs the
    // Put writers, aimed at the database or at the resource file's lines.
    // PutToDatabase returns true; PutToFile whether the file was written.
    bool PutToDatabase(const std::function<void()>& put);
    bool PutToFile(const std::function<void()>& put);
    void PutString(const char* name, const StringC& text);
    void PutBool(const char* name, bool value);
    void PutInt(const char* name, int value);
    void PutList(const char* name, const StringListC& list);
    void PutDict(const char* name, const RuleDictC& dict);
    void PutGravity(const char* name, int gravity);

    StringC resourceName;  // the specifier or line being built
    StringC valueText;     // the value being written, not escaped

private:
    void SetResourceName(const char* name);

    StringListC* fileLines = nullptr;  // where Put writes; null: the database
};

#endif
