// An address list (From, To, Cc, Reply-To, Return-Path, Sender, aliases and
// recipient fields) as a singly linked list: per address its text, the
// address proper split into mailbox and site, and the person's name.
#ifndef QRV_CONTENT_ADDRESSC_H
#define QRV_CONTENT_ADDRESSC_H

#include "content/HeaderValC.h"
#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <iosfwd>

class AddressC {
public:
    // Parses the addresses of text, cut at the commas and newlines that
    // stand outside double quotes and parentheses and not after a
    // backslash.  A text without an address gives one empty element.
    explicit AddressC(const CharSpanC& text);
    // Deletes the name and every later element.
    ~AddressC();
    AddressC(const AddressC&) = delete;
    AddressC& operator=(const AddressC&) = delete;

    // "[" text "]" per element of the list; at debug level 3 and above the
    // address, mailbox, site and name too.
    void Print(std::ostream& out) const;

    // The address's text as cut from the list, trimmed; a string without a
    // buffer (null data) in an empty element.
    StringC text{static_cast<const char*>(nullptr)};
    // The name (from before an angle-bracket address, a comment or double
    // quotes), encoded words decoded; null when there is none.
    HeaderValC* name = nullptr;
    // The address proper, inside the angle brackets of the route form.
    CharSpanC address;
    // Before the first "@" (all of the address without one), and after it.
    CharSpanC mailbox;
    CharSpanC site;
    AddressC* next = nullptr;

private:
    AddressC() = default;
    // Cuts the first address of text into this element; returns how much
    // of text it consumed, 0 when it held no address.
    unsigned Parse(const CharSpanC& text);
    void SplitAddress(const CharSpanC& cut);
};

// True when text is one of the user's own addresses (ASCII case ignored):
// the login name alone, or with "@" and the host name, the mail domain, or
// the host name, "." and the mail domain.
bool IsMyAddress(const CharSpanC& text);

#endif
