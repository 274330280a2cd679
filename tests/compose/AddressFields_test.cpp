/*
 * Table-driven checks of the text handling behind address fields. Each formatting row is parsed
 * into an AddressC and passed to FormatAddressList, whose result carries the field text, a
 * one-line flag and a report for each item left out. Folder-like items link two of the tests: the
 * path forms LooksLikeFolderName accepts are the ones the formatter drops and reports. AutoComma
 * works on raw typed text instead, before any parsing. The formatting rows depend on the global
 * mail identity, which has to be set before they run.
 */
#include "compose/AddressFields.h"

#include "content/AddressC.h"
#include "content/MailIdentityC.h"
#include "tests/support/SpanText.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressFields, FolderNamesAreOneTest)
{
    struct Case {
        const char* item;
        bool folder;
    } cases[] = {
        {"+outgoing", true},
        {"=saved", true},
        {"/home/u/.profile", true},
        {"./f", true},
        {"../f", true},
        {"+../.bashrc", true},
        {"+tag@example.org", false},
        {"+with blank", false},
        {"+tab\there", false},
        {"user@example.org", false},
        {"f", false},
        {".f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LooksLikeFolderName(c.item), c.folder) << c.item;
}

TEST(AddressFields, FormattingTable)
{
    TheMailIdentity().userName = "me";
    TheMailIdentity().userAtDomain = "me@example.org";
    TheMailIdentity().domain = "example.org";
    // The second flag strips names and the third joins entries with ", " instead of a newline. The
    // oneLine result is true only in rows whose output is bare addresses. Encoded names are
    // decoded to UTF-8 and quoted if they then hold a comma, dot or colon; a decoded CR LF becomes
    // two blanks, so it cannot start a header line of its own.
    struct Case {
        const char* list;
        AddressFormatC format;
        const char* text;
        bool oneLine;
        unsigned leftOut;
    } cases[] = {
        {"Ann <a@x>, b@x (Bob)", {false, true, false}, "a@x, b@x", true, 0},
        {"Ann <a@x>, Bob <b@x>",
         {false, false, false},
         "Ann <a@x>\nBob <b@x>",
         false,
         0},
        {"Ann <a@x>, Bob <b@x>",
         {false, false, true},
         "Ann <a@x>, Bob <b@x>",
         false,
         0},
        {"a@x, c@y, a@x", {false, false, false}, "a@x, c@y", true, 0},
        {"me@example.org, a@x", {true, true, false}, "a@x", true, 0},
        {"me@example.org, a@x", {false, true, false}, "me@example.org, a@x", true, 0},
        {"=?iso-8859-1?Q?Smith=2C_John?= <j@x>",
         {false, false, false},
         "\"Smith, John\" <j@x>",
         false,
         0},
        {"=?iso-8859-1?Q?Ren=E9?= <r@x>",
         {false, false, false},
         "Ren\xc3\xa9 <r@x>",
         false,
         0},
        {"=?iso-8859-1?Q?a=0D=0ABcc=3A_v@x?= <j@x>",
         {false, false, false},
         "\"a  Bcc: v@x\" <j@x>",
         false,
         0},
        {"=?koi8-r?Q?=F0?= <k@x>",
         {false, false, false},
         "\xd0\x9f <k@x>",
         false,
         0},
        {"Dr. =?utf-8?Q?J=C3=BCrgen?= <j@x>",
         {false, false, false},
         "\"Dr. J\xc3\xbcrgen\" <j@x>",
         false,
         0},
        {"Ren\xe9 <r@x>",
         {false, false, false},
         "Ren\xc3\xa9 <r@x>",
         false,
         0},
        {"+../.bashrc, a@x, /home/u/.profile", {false, true, false}, "a@x", true, 2},
        {"+tag@example.org", {false, true, false}, "+tag@example.org", true, 0},
        {"", {false, false, false}, "", false, 0},
    };
    for (const Case& c : cases) {
        AddressC list(c.list);
        FormattedAddressesC result = FormatAddressList(&list, c.format);
        EXPECT_EQ(Text(result.text), c.text) << c.list;
        EXPECT_EQ(result.oneLine, c.oneLine) << c.list;
        EXPECT_EQ(result.leftOut.count, c.leftOut) << c.list;
    }
    AddressC folder("+../.bashrc");
    EXPECT_EQ(Text(*FormatAddressList(&folder, {}).leftOut[0]),
              "Address +../.bashrc looks like a folder name and was left out");
}

// A reply to all names each recipient once: the same address in another
// case or under another name is the same recipient, and one the To field
// holds already stays out of the Cc field.
TEST(AddressFields, EachRecipientStandsOnce)
{
    AddressC to("Dev List <dev@lists.example.org>");
    // A null elsewhere means repeats are looked for within the list alone.
    struct Case {
        const char* list;
        const AddressC* elsewhere;
        const char* text;
    } cases[] = {
        {"Ann <a@x>, A@X, ann (Ann) <a@X>", nullptr, "Ann <a@x>"},
        {"dev@lists.example.org, Bob <b@x>, List <DEV@Lists.Example.ORG>", &to, "Bob <b@x>"},
        {"Dev List <dev@lists.example.org>", &to, ""},
        {"a@x, b@x", &to, "a@x, b@x"},
    };
    for (const Case& c : cases) {
        AddressC list(c.list);
        AddressFormatC format{false, false, true};
        format.elsewhere = c.elsewhere;
        EXPECT_EQ(Text(FormatAddressList(&list, format).text), c.text) << c.list;
    }
}

TEST(AddressFields, AutomaticComma)
{
    // The typed text includes the blank just entered, and the comma goes in front of it: "a@x,
    // b@y\t" becomes "a@x, b@y,\t". An open quote, "<" or "(" means the entry is unfinished, so
    // nothing is inserted.
    struct Case {
        const char* typed;
        const char* result;  // null: nothing inserted
    } cases[] = {
        {"a@x ", "a@x, "},
        {"a@x, ", nullptr},
        {"a@x,\t\n ", nullptr},
        {"a@x, b@y\t", "a@x, b@y,\t"},
        {"a@x", nullptr},
        {" ", ", "},
        {"\"Smith, John ", nullptr},
        {"\"Smith, John\" ", "\"Smith, John\", "},
        {"John Smith <j@x ", nullptr},
        {"a@x (Bob ", nullptr},
        {"John Smith <j@x> ", "John Smith <j@x>, "},
    };
    for (const Case& c : cases) {
        StringC result;
        bool changed = AutoComma(c.typed, result);
        EXPECT_EQ(changed, c.result != nullptr) << c.typed;
        if (c.result) {
            EXPECT_EQ(Text(result), c.result);
        }
    }
}

}  // namespace
