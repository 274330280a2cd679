/*
 * Parses a sort text into an owned list of keys and the thread flags, then writes the canonical
 * text back from them. Set runs the whole cycle: it clears the old state, consumes the text word
 * by word, adds a default key if none was found and calls UpdateText. The list and the by-code
 * table point to the same key objects.
 */
#include "mailstore/SortMgrC.h"

#include "foundation/RegexC.h"

// Indexed by key code minus one, so the order must follow SortKeyCodeT.
static const char* const keyNames[] = {"NUMBER",  "STATUS", "SENDER", "TO",
                                       "SUBJECT", "DATE",   "LINES",  "BYTES"};

// The code of a known key name (already upper case), 0 for any other.
static int CodeOfName(const StringC& name)
{
    for (int i = 0; i < 8; ++i) {
        if (name.Equals(CharSpanC(keyNames[i])))
            return i + 1;
    }
    return name.Equals(CharSpanC("SIZE")) ? SORT_BYTES : 0;
}

SortMgrC::SortMgrC(const char* text) : threaded(false), threadDescending(false), keyByCode{}
{
    Set(text);
}

SortMgrC::~SortMgrC()
{
    Clear();
}

void SortMgrC::Clear()
{
    // Deletes through the list, not keyByCode: after "DATE(A) DATE(D)" the table holds just the
    // second key, the list both.
    for (unsigned i = 0; i < keys.Size(); ++i)
        delete keys[i];
    keys.RemoveAll();
    threaded = false;
    threadDescending = false;
    for (SortKeyC*& key : keyByCode)
        key = nullptr;
}

SortKeyC* SortMgrC::KeyFor(int code) const
{
    return code >= 1 && code <= 8 ? keyByCode[code - 1] : nullptr;
}

// The code must be 1 to 8, since it indexes keyByCode unchecked; a repeated code takes over the
// table entry.
void SortMgrC::AddKey(int code, bool reverse)
{
    SortKeyC* key = new SortKeyC(code, reverse ? 1 : 0);
    keyByCode[code - 1] = key;
    keys.Append(key);
}

void SortMgrC::Set(const char* newText)
{
    Clear();
    text = newText ? newText : "";

    if (text.length > 0) {
        // Compiled once, on the first text that needs them, and kept.
        static RegexC* wordPattern = new RegexC("[^ \t]+");
        static RegexC* keyPattern = new RegexC("\\(.+\\)(\\([AD]\\))");
        while (wordPattern->Search(CharSpanC(text), 0) >= 0) {
            StringC word(text.Span((*wordPattern)[0]));
            // Cutting the word out lets the next search start at 0 again; left in, it would be
            // found forever.
            text((*wordPattern)[0]) = "";
            word.ToUpper();
            StringC name = word;
            bool descending = false;
            // For "date(d)", by now "DATE(D)", group 1 is DATE and group 2 is D; a word without
            // such a suffix stays whole and ascending.
            if (keyPattern->Match(word, 0) >= 0) {
                name = word.Span((*keyPattern)[1]);
                descending = word.data[(*keyPattern)[2].firstIndex] == 'D';
            }
            if (name.Equals(CharSpanC("THREAD"))) {
                threaded = true;
                threadDescending = descending;
            } else if (int code = CodeOfName(name)) {
                AddKey(code, descending);
            }
        }
    }
    // THREAD alone adds no key, so its text becomes "THREAD(A) NUMBER(A)".
    if (keys.Size() == 0)
        AddKey(SORT_NUMBER, false);
    UpdateText();
}

void SortMgrC::UpdateText()
{
    text = "";
    if (threaded)
        text += threadDescending ? "THREAD(D)" : "THREAD(A)";
    for (unsigned i = 0; i < keys.Size(); ++i) {
        const SortKeyC* key = keys[i];
        if (text.length > 0)
            text += ' ';
        text += keyNames[key->code - 1];
        text += key->reverse ? "(D)" : "(A)";
    }
}
