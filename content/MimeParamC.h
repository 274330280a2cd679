// The parameters of a Content-Type or Content-Disposition value (charset,
// boundary, name ...) as a singly linked list; keys are lower-cased, values
// keep their case.
#ifndef QRV_CONTENT_MIMEPARAMC_H
#define QRV_CONTENT_MIMEPARAMC_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <iosfwd>

class MimeParamC {
public:
    // Parses a parameter list, usually the text after the first ";" of a
    // header value: key "=" value pairs separated by ";", a value in
    // double quotes running to the next unescaped quote.  A parameter
    // without "=" (or beginning with one) is empty and ends the list.
    // A value the list gives in RFC 2231 form only (in sections, or in a
    // character set: filename*=utf-8''R%C3%A9sum%C3%A9.pdf) is added at the
    // end under its plain key, in UTF-8, marked derived.
    explicit MimeParamC(const CharSpanC& list);
    // One parameter: key "=" value as given, no quoting, no lower-casing.
    MimeParamC(const CharSpanC& key, const CharSpanC& value);
    // Deletes every later parameter too.
    ~MimeParamC();
    MimeParamC(const MimeParamC&) = delete;
    MimeParamC& operator=(const MimeParamC&) = delete;

    // Rebuilds the text from the key and the new value.
    void SetValue(const CharSpanC& value);

    // "Parameter [" text "]"; at debug level 3 and above key and value too.
    void Print(std::ostream& out) const;

    // Key "=" value, trimmed, the key lower-cased; a string without a
    // buffer (null data) in an empty parameter.
    StringC text{static_cast<const char*>(nullptr)};
    // Before the first "=", trimmed.
    CharSpanC key;
    // After the first "=", one pair of enclosing double quotes removed;
    // trimmed unless it was quoted; backslashes stay.
    CharSpanC value;
    // Made from other parameters of the list: read it, never write it out,
    // since the list holds what it came from.
    bool derived = false;
    MimeParamC* next = nullptr;

private:
    MimeParamC() = default;
    // Parses the first parameter of text into this one; returns how much
    // of text it consumed, 0 when the parameter is empty.
    unsigned Parse(const CharSpanC& text);
    // Lowers the key in text and sets key and value from it.
    void Split();
    // Appends the derived parameters of the list this one begins.
    void AddExtendedValues();
};

#endif
