// One set of sort keys for a message list: whether messages are grouped in
// threads (and in which direction) and the keys in order, each ascending or
// descending, with its canonical text such as "THREAD(A) DATE(D)".
//
// The text is words separated by blanks or tabs, letter case ignored, each
// a name optionally followed by "(A)" or "(D)" (ascending by default):
// THREAD, NUMBER, STATUS, SENDER, TO, SUBJECT, DATE, LINES and BYTES (also
// SIZE).  Unknown words are skipped; a text without keys gets NUMBER(A).
#ifndef QRV_MAILSTORE_SORTMGRC_H
#define QRV_MAILSTORE_SORTMGRC_H

#include "foundation/StringC.h"
#include "mailstore/SortKeyC.h"
#include "mailstore/SortKeyListC.h"

class SortMgrC {
public:
    explicit SortMgrC(const char* text);
    ~SortMgrC();
    SortMgrC(const SortMgrC&) = delete;
    SortMgrC& operator=(const SortMgrC&) = delete;

    // Replaces the whole set by the one text describes.
    void Set(const char* text);
    // Rebuilds the canonical text from the fields.
    void UpdateText();

    // The last key made for a code (1 to 8), or null.
    SortKeyC* KeyFor(int code) const;
    // Whether the set sorts by status.
    bool HasStatusKey() const { return KeyFor(SORT_STATUS) != nullptr; }

    bool threaded;
    bool threadDescending;
    SortKeyC* keyByCode[8];
    SortKeyListC keys;
    StringC text;

private:
    void Clear();
    void AddKey(int code, bool reverse);
};

#endif
