// The base of every preference record.  A record reads its settings once,
// as X resources with built-in defaults, and writes them back two ways: into
// the application's resource database, so that what reads resources later
// in this run sees them, and into the user's resource file, so that they
// last to the next start.
//
// The value texts are the same for both: a string escaped for the
// resource-file syntax (a backslash doubled, a newline as "\n" and a line
// continuation), a truth value as "True" or "False".
#ifndef QRV_MAILSTORE_PREFC_H
#define QRV_MAILSTORE_PREFC_H

#include "foundation/StringC.h"
#include "foundation/StringListC.h"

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

    // Escapes a value in place for the resource-file syntax.
    static void Escape(StringC& text);

protected:
    // "Quorvel*" and the name (unless it begins so already) set to the value
    // text in the application's resource database; nothing without a
    // display.
    void Store(const char* name);
    void StoreString(const char* name, const StringC& text);
    void StoreBool(const char* name, bool value);

    // Replaces the first line that sets the resource, or appends one:
    // "Quorvel*", the name, a colon, a tab and the value text.
    void Update(StringListC& lines, const char* name);
    void UpdateString(StringListC& lines, const char* name, const StringC& text);
    void UpdateBool(StringListC& lines, const char* name, bool value);
    // The first line "Quorvel*" name ":" of the list, or null.  A line that
    // sets the resource in another form ("Quorvel.", "*") is not found.
    static StringC* FindLine(StringListC& lines, const char* name);

    // Reads the resource file into its logical lines.  A missing file is
    // read as empty; false only when a file exists that cannot be read, which
    // must then not be rewritten from the record's lines alone.
    static bool ReadResFile(StringListC& lines);
    // Writes the lines back as the whole resource file; true on success.
    static bool WriteResFile(const StringListC& lines);

    StringC resourceName;  // the specifier or line being built
    StringC valueText;     // the encoded value being written
};

#endif
