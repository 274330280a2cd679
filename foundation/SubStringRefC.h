// A reference to a part of a StringC, made by the string's operator()
// (offset, count).  Assigning text to it replaces that part of the string in
// place; a count of 0 inserts.  The reference owns nothing and is not
// updated by the assignment: afterwards it still describes the old part.
#ifndef QRV_FOUNDATION_SUBSTRINGREFC_H
#define QRV_FOUNDATION_SUBSTRINGREFC_H

#include "foundation/CharSpanC.h"

class StringC;

class SubStringRefC {
public:
    char* data;
    unsigned length;
    StringC* parent;

    SubStringRefC(char* d, unsigned len, StringC* p) : data(d), length(len), parent(p) {}
    SubStringRefC(const SubStringRefC&) = default;

    // Replace the referenced part of the parent.  Assigning one reference
    // to another copies text, never the reference.
    SubStringRefC& operator=(const StringC& s);
    SubStringRefC& operator=(const CharSpanC& s);
    SubStringRefC& operator=(const char* s);
    SubStringRefC& operator=(const SubStringRefC& s);

    // The part on the left.
    int Compare(const CharSpanC& other) const { return CharSpanC(data, length).Compare(other); }

private:
    void Replace(const char* text, unsigned len);
};

// The part on the left in the result as well.
int Compare(const char* s, const SubStringRefC& part);

StringC operator+(const SubStringRefC& a, const StringC& b);
StringC operator+(const SubStringRefC& a, const SubStringRefC& b);
StringC operator+(const SubStringRefC& a, const char* b);
StringC operator+(const char* a, const SubStringRefC& b);

#endif
