/*
 * Checks the lookups between numeric MIME codes and the names used for them, in both directions
 * and for four sets: content types, encodings, groups and access types. One test turns codes into
 * names and back, and another pins chosen names to literal numbers. The two need each other,
 * because a round trip still succeeds when two entries have changed places. The last test starts
 * from names alone and covers letter case, near misses and empty input.
 */
#include <gtest/gtest.h>

#include "content/MimeCodes.h"
#include "foundation/StringC.h"

#include <string>

namespace {

// Goes by the span's length, so the bytes need no closing NUL.
std::string Text(const CharSpanC& span)
{
    return std::string(span.data, span.length);
}

struct NameCase {
    const char* name;
    int code;
};

}  // namespace

TEST(MimeCodes, EveryNameLeadsBackToItsCode)
{
    // The loop includes CT_UNKNOWN itself, so the name of the unknown type has to lead back to it
    // as well.
    for (int code = 0; code <= CT_UNKNOWN; code++) {
        std::string name = Text(ContentTypeName(code));
        EXPECT_EQ(code, ContentTypeFromName(name.c_str())) << name;
        // Upper-cased in place, so a failure of the second check prints the spelling that failed.
        for (char& c : name)
            c = static_cast<char>(toupper(c));
        EXPECT_EQ(code, ContentTypeFromName(name.c_str())) << name;
    }
    // "none" is no name a message uses: an absent encoding is.
    for (int code = ENC_7BIT; code <= ENC_UNKNOWN; code++)
        EXPECT_EQ(code, EncodingFromName(EncodingName(code))) << Text(EncodingName(code));
    for (int code = 0; code <= GROUP_UNKNOWN; code++)
        EXPECT_EQ(code, GroupFromName(GroupName(code))) << Text(GroupName(code));
    for (int code = 0; code <= ACCESS_MAIL_SERVER; code++)
        EXPECT_EQ(code, AccessTypeFromName(AccessTypeName(code)));
}

TEST(MimeCodes, NamesOfTheCodes)
{
    EXPECT_EQ("text/richtext", Text(ContentTypeName(1)));
    EXPECT_EQ("message/partial", Text(ContentTypeName(10)));
    EXPECT_EQ("video/mpeg", Text(ContentTypeName(19)));
    EXPECT_EQ("unknown", Text(ContentTypeName(20)));
    EXPECT_EQ("none", Text(EncodingName(0)));
    EXPECT_EQ("binhex", Text(EncodingName(5)));
    EXPECT_EQ("x-uuencode", Text(EncodingName(7)));
    EXPECT_EQ("multipart", Text(GroupName(1)));
    EXPECT_EQ("in-line", Text(AccessTypeName(0)));
    EXPECT_EQ("mail-server", Text(AccessTypeName(5)));
    // The shorter tables get the outside number mapped to one just past their own names: 21 and
    // 1000 become 9, 8 and 6, while -1 goes through unchanged.
    for (int outside : {-1, 21, 1000}) {
        EXPECT_EQ(0u, ContentTypeName(outside).length);
        EXPECT_EQ(0u, EncodingName(outside > 20 ? 9 : outside).length);
        EXPECT_EQ(0u, GroupName(outside > 20 ? 8 : outside).length);
        EXPECT_EQ(0u, AccessTypeName(outside > 20 ? 6 : outside).length);
    }

    // Starts with old text, which shows that the name replaces what was there and is not appended.
    StringC out("old");
    EncodingName(ENC_QUOTED_PRINTABLE, out);
    EXPECT_STREQ("quoted-printable", out.data);
    // A number outside the table has to empty the string; otherwise the name from the call before
    // would remain.
    EncodingName(42, out);
    EXPECT_EQ(0u, out.length);
}

TEST(MimeCodes, LookupsByName)
{
    // The whole name must match: neither the longer "text/plainx" nor the bare "text" counts as
    // text/plain.
    const NameCase contentTypes[] = {
        {"TEXT/PLAIN", CT_TEXT_PLAIN},
        {"Multipart/Alternative", CT_MULTIPART_ALTERNATIVE},
        {"application/PGP-signature", CT_APPLICATION_PGP_SIGNATURE},
        {"text/html", CT_UNKNOWN},
        {"text/plainx", CT_UNKNOWN},
        {"text", CT_UNKNOWN},
        {"model/vrml", CT_UNKNOWN},
        {"", CT_UNKNOWN},
    };
    for (const NameCase& c : contentTypes)
        EXPECT_EQ(c.code, ContentTypeFromName(c.name)) << c.name;

    // Only the word before the "/" decides, and it must match in full: "image/" is an image,
    // "images/png" is not.
    const NameCase groups[] = {
        {"image", GROUP_IMAGE},        {"IMAGE/png", GROUP_IMAGE},
        {"image/", GROUP_IMAGE},       {"imagery", GROUP_UNKNOWN},
        {"images/png", GROUP_UNKNOWN}, {"Message/rfc822", GROUP_MESSAGE},
        {"model", GROUP_UNKNOWN},      {"", GROUP_UNKNOWN},
    };
    for (const NameCase& c : groups)
        EXPECT_EQ(c.code, GroupFromName(c.name)) << c.name;

    // An empty name gives ENC_NONE but the word "none" does not, and uuencode is known only with
    // its "x-".
    const NameCase encodings[] = {
        {"", ENC_NONE},
        {"BASE64", ENC_BASE64},
        {"Quoted-Printable", ENC_QUOTED_PRINTABLE},
        {"X-UUENCODE", ENC_UUENCODE},
        {"uuencode", ENC_UNKNOWN},
        {"7bits", ENC_UNKNOWN},
        {"none", ENC_UNKNOWN},
    };
    for (const NameCase& c : encodings)
        EXPECT_EQ(c.code, EncodingFromName(c.name)) << c.name;

    // Two names share the local-file code. A name not in the table falls back to ACCESS_INLINE, as
    // the empty one does.
    const NameCase accessTypes[] = {
        {"AFS", ACCESS_LOCAL_FILE},    {"Local-File", ACCESS_LOCAL_FILE},
        {"anon-ftp", ACCESS_ANON_FTP}, {"FTP", ACCESS_FTP},
        {"tftp", ACCESS_TFTP},         {"mail-server", ACCESS_MAIL_SERVER},
        {"http", ACCESS_INLINE},       {"", ACCESS_INLINE},
    };
    for (const NameCase& c : accessTypes)
        EXPECT_EQ(c.code, AccessTypeFromName(c.name)) << c.name;
}
