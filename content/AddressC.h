// An address list (From, To, Cc, Reply-To, Return-Path, Sender, aliases and
// recipient fields) as a singly linked list: per address its text, the
// address proper split into mailbox and site, and the person's name.
#ifndef QRV_CONTENT_ADDRESSC_H
#define QRV_CONTENT_ADDRESSC_H

#include "content/HeaderValC.h"
#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include <iosfwd>
#include <vector>

class AddressC {
public:
    // Parses the addresses of text (RFC 5322, 3.4), cut at the commas and
    // line breaks outside quoted strings, comments and angle brackets; an
    // angle-bracket address ends its address.  A group gives its members,
    // an empty group none.  A text without an address gives one empty
    // element.  Encoded words are decoded in the names only, after the
    // cutting, so a decoded text can never add an address.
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
    // The address proper, inside the angle brackets of the route form, its
    // comments and folding left out.
    CharSpanC address;
    // Before the first "@" (all of the address without one), and after it.
    CharSpanC mailbox;
    CharSpanC site;
    AddressC* next = nullptr;

    // Where one address of a list stands: from start to end (the trimmed
    // item), and where the next item may begin (past its comma).
    struct ItemC {
        unsigned start, end, next;
    };
    // The items of a list as the constructor cuts them, group names and
    // their ":" and ";" left out.
    static std::vector<ItemC> Items(const CharSpanC& text);

    // One element made again, without parsing, from what a parse gave it:
    // its text, its address proper with the place of the "@" that splits
    // it (-1 for none) and its name's text as given (name->raw; empty for
    // no name).  A list's stored form (the folder index) opens this way.
    static AddressC* Rebuilt(const CharSpanC& text, const CharSpanC& address, int at,
                             const CharSpanC& nameText);
    // The place of the "@" between mailbox and site, or -1.
    int SiteAt() const;

private:
    AddressC() = default;
    void Parse(const CharSpanC& item);
    // The form nearly every From line has, "Name <mailbox@site>" or
    // "mailbox@site" in plain words, dots and blanks: cut and split as
    // Items and Parse would, without their tokens.  False, nothing set,
    // for any other text.
    bool ParseSimple(const CharSpanC& list);
    // Points address at whole (within text or proper), and mailbox and
    // site into it, split at at (or -1).
    void SplitAt(const CharSpanC& whole, int at);

    // Holds the text that address, mailbox and site point into, unless
    // they point into text (an element made again whose address is part of
    // its text, as nearly every one is).
    StringC proper{static_cast<const char*>(nullptr)};
};

// Whether address is an RFC 5322 addr-spec (3.4.1) or a local name alone:
// what a transport command can take as one recipient.
bool IsMailAddress(const CharSpanC& address);

// True when text is one of the user's own addresses (ASCII case ignored):
// the login name alone, or with "@" and the host name, the mail domain, or
// the host name, "." and the mail domain.
bool IsMyAddress(const CharSpanC& text);

#endif
