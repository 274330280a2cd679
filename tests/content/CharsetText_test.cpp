/*
 * Converts labelled bytes to UTF-8 with AppendAsUtf8, and UTF-8 text to a named set with
 * AppendInCharset and FitsCharset, and compares the bytes that come out. The single-byte sets are
 * measured against the hex output of a python3 run, the rest against tables of literal bytes.
 * Reading goes through ToUtf8, which drops the converter's return value, so that value has its own
 * checks after the label table. In the writing direction each row checks bytes and return value
 * together.
 */
#include <gtest/gtest.h>

#include "content/CharsetText.h"
#include "foundation/StringC.h"
#include "tests/support/CommandOutput.h"

#include <sstream>
#include <string>

namespace {

std::string Text(const StringC& s)
{
    // A std::string must not be built from a null pointer, so null data is replaced by an empty
    // literal; the length must then be 0.
    return std::string(s.data ? s.data : "", s.length);
}

std::string ToUtf8(const std::string& bytes, const char* charset)
{
    StringC out;
    // The length travels with the pointer, so the zero bytes inside UTF-16 and UTF-32 input reach
    // the converter. The result is dropped because a row may expect text even where the set is
    // unknown.
    AppendAsUtf8(CharSpanC(bytes.data(), static_cast<unsigned>(bytes.size())), charset, out);
    return Text(out);
}

std::string Unhex(const std::string& hex)
{
    std::string out;
    // Testing i + 1 keeps an empty string from underflowing and skips an odd last digit. "c3a9"
    // gives two bytes: C3 at i = 0 and A9 at i = 2.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

}  // namespace

// Python's codecs as the oracle: every byte from 0x20 up in each
// single-byte set, with one U+FFFD for each byte the set leaves undefined.
TEST(CharsetText, ReadsEverySingleByteSetAsPythonDoes)
{
    const char* sets[] = {"iso-8859-1",  "ISO-8859-2",   "iso-8859-5",   "iso-8859-7",
                          "iso-8859-8",  "iso-8859-15",  "iso8859-16",   "windows-1252",
                          "windows-1251", "koi8-r",      "KOI8-U",       "iso-8859-11"};
    // Hex keeps each set's answer on one line of plain ASCII, whatever characters it decodes to.
    // The range must match the bytes put into "all" below.
    std::string script = "import sys\nfor cs in sys.argv[1:]:\n"
                         "    print(bytes(range(32,256)).decode(cs,'replace').encode().hex())\n";
    // The script's quotes and newlines need quoting to stay one argument. The set names are added
    // bare, so they must hold nothing the shell would interpret.
    std::string command = "python3 -c " + ShellWord(script);
    for (const char* set : sets)
        command += std::string(" ") + set;
    std::istringstream expected(CommandOutput(command));
    std::string all;
    for (int b = 32; b < 256; ++b)
        all += static_cast<char>(b);
    for (const char* set : sets) {
        std::string hex;
        // Python answers in argument order, so both loops must walk the sets alike. If the command
        // fails, the lines run out and the test stops here.
        ASSERT_TRUE(std::getline(expected, hex)) << set;
        EXPECT_EQ(Unhex(hex), ToUtf8(all, set)) << set;
    }
}

TEST(CharsetText, ReadsLabelsAndMislabels)
{
    // The bytes are C strings and end at the first zero byte. In the row with FF, E2 82 begins a
    // three-byte sequence that "z" breaks off: two U+FFFD, then "z" itself, then one more for FF.
    const struct {
        const char* bytes;
        const char* charset;
        const char* utf8;
    } cases[] = {
        {"Za\xbf\xf3\xb3\xe6", "iso-8859-2", "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87"},
        {"\x1b$BF|K\\\x1b(B", "iso-2022-jp", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"\x93\xfa\x96\x7b", "Shift_JIS", "\xe6\x97\xa5\xe6\x9c\xac"},
        // Invalid bytes of a labelled set: one U+FFFD each.
        {"a\xe2\x82z\xff", "utf-8", "a\xef\xbf\xbd\xef\xbf\xbdz\xef\xbf\xbd"},
        {"\xe2\x82\xac", "UTF8", "\xe2\x82\xac"},
        // Unlabelled 8-bit text: kept when UTF-8, else read as Latin-1.
        {"Jos\xc3\xa9", "", "Jos\xc3\xa9"},
        {"Jos\xe9", "us-ascii", "Jos\xc3\xa9"},
        {"Jos\xe9", "unknown-8bit", "Jos\xc3\xa9"},
        // A set nobody knows shows as before, and a name never reaches
        // iconv with its options.
        {"caf\xe9", "x-no-such-set", "caf\xc3\xa9"},
        {"caf\xe9", "utf-8//IGNORE", "caf\xc3\xa9"},
        {"plain", "x-no-such-set", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.utf8, ToUtf8(c.bytes, c.charset)) << c.bytes << " in " << c.charset;
    StringC out;
    // Only the return value tells this apart from real Latin-1, since an unknown set still yields
    // text. The next check shows that blanks around a name do not matter.
    EXPECT_FALSE(AppendAsUtf8(CharSpanC("\xe9"), CharSpanC("x-no-such-set"), out));
    EXPECT_TRUE(AppendAsUtf8(CharSpanC("\xe9"), CharSpanC(" ISO-8859-1 "), out));
}

// RFC 2781, 4.3: "utf-16" without a byte-order mark is big-endian, with one
// the mark decides and is not shown; "ucs-2" and "utf-32" likewise.
TEST(CharsetText, ReadsUnicodeWithoutAMarkBigEndian)
{
    using namespace std::string_literals;
    // 20 AC read big-endian is U+20AC, the euro sign; little-endian it would be U+AC20. The last
    // row's mark, FF FE 00 00, begins with the UTF-16 little-endian mark, so the label has to
    // settle the width.
    const struct {
        // A std::string made with the s suffix keeps its zero bytes; as a C string "\0h\0i" would
        // be empty.
        std::string bytes;
        const char* charset;
        const char* utf8;
    } cases[] = {
        {"\0h\0i"s, "utf-16", "hi"},
        {"\0h\0i"s, "UTF-16", "hi"},
        {"\xFE\xFF\0h\0i"s, "utf-16", "hi"},
        {"\xFF\xFEh\0i\0"s, "utf-16", "hi"},
        {"\x20\xAC"s, "utf-16", "\xe2\x82\xac"},
        {"h\0i\0"s, "utf-16le", "hi"},
        {"\0h\0i"s, "ucs-2", "hi"},
        {"\xFE\xFF\0h\0i"s, "UCS-2", "hi"},
        {"\xFF\xFEh\0i\0"s, "ucs-2", "hi"},
        {"\0\0\0h\0\0\0i"s, "utf-32", "hi"},
        {"\xFF\xFE\0\0h\0\0\0"s, "utf-32", "h"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.utf8, ToUtf8(c.bytes, c.charset)) << c.charset;
}

// What a text may be labelled: the set must hold every character.
TEST(CharsetText, WritesAndTellsWhatFits)
{
    const struct {
        const char* utf8;
        const char* charset;
        // False also for input that is not valid UTF-8, even when the target is utf-8, and for an
        // unknown set, even when the text is plain ASCII.
        bool fits;
        const char* bytes;
    } cases[] = {
        {"plain", "us-ascii", true, "plain"},
        {"caf\xc3\xa9", "us-ascii", false, "caf?"},
        {"caf\xc3\xa9", "iso-8859-1", true, "caf\xe9"},
        {"Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87", "iso-8859-1", false, "Za?\xf3??"},
        {"Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87", "ISO-8859-2", true, "Za\xbf\xf3\xb3\xe6"},
        {"\xe2\x82\xac 5", "iso-8859-1", false, "? 5"},
        {"\xe2\x82\xac 5", "iso-8859-15", true, "\xa4 5"},
        {"\xe2\x82\xac 5", "windows-1252", true, "\x80 5"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "iso-2022-jp", true, "\x1b$BF|K\\\x1b(B"},
        {"\xe2\x98\x95 \xd0\x96", "utf-8", true, "\xe2\x98\x95 \xd0\x96"},
        {"bad \xe9", "utf-8", false, "bad \xef\xbf\xbd"},
        {"bad \xe9", "iso-8859-1", false, "bad ?"},
        {"text", "x-no-such-set", false, "text"},
    };
    for (const auto& c : cases) {
        StringC out;
        EXPECT_EQ(c.fits, AppendInCharset(CharSpanC(c.utf8), CharSpanC(c.charset), out))
            << c.utf8 << " in " << c.charset;
        EXPECT_EQ(c.bytes, Text(out)) << c.utf8 << " in " << c.charset;
        // The check that writes nothing must give the same answer as the conversion.
        EXPECT_EQ(c.fits, FitsCharset(CharSpanC(c.utf8), CharSpanC(c.charset))) << c.utf8;
    }
}
