// The rules of the composition window's address fields: how an address
// list taken from a message is written into a field, which items are
// folder names rather than addresses, and the automatic comma that ends
// an address when the user types a blank.
#ifndef QRV_COMPOSE_ADDRESSFIELDS_H
#define QRV_COMPOSE_ADDRESSFIELDS_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

class AddressC;

// Whether an item of an address field names a folder: it begins with "/",
// "./", "../", "+" or "=" and holds no blank, no tab and no "@".  The one
// test for the fields filled from a message and for the send.
bool LooksLikeFolderName(const CharSpanC& item);

// A display name as it may stand before an angle address: quoted (quotes
// and backslashes escaped) when it holds specials or a control character.
StringC DisplayName(const CharSpanC& name);

struct AddressFormatC {
    bool removeMe = false;      // leave out the user's own addresses
    bool stripComments = true;  // bare addresses only
    bool oneRow = false;        // the field shows a single row
    // Addresses another field already holds (To, for the Cc of a reply to
    // all): left out here.
    const AddressC* elsewhere = nullptr;
};

struct FormattedAddressesC {
    StringC text;          // the field's new text
    bool oneLine = false;  // joined by ", " and wrapped at the field's width
    StringListC leftOut;   // status texts for items left out
};

// Formats the chain for a field, in UTF-8, each address once: addresses
// are compared without regard to case and whatever their names.  A name
// with encoded words is
// written decoded, whatever character set they name.  A decoded name
// holding specials or a control character is written as a quoted-string,
// so it stays one address; an address that looks like a folder name is left out with
// "Address <x> looks like a folder name and was left out".
FormattedAddressesC FormatAddressList(const AddressC* list, const AddressFormatC& format);

// The automatic comma: when text ends in a blank or tab and its last
// address is not ended by a comma yet, the text with "," after its last
// character that is not white space, and true.  Nothing while a double
// quote, parenthesis or angle bracket is open.
bool AutoComma(const CharSpanC& text, StringC& result);

#endif
