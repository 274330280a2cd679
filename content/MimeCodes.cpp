/*
 * Translates MIME names to small integer codes and back through constant tables. Lookups by name
 * walk rows of name and code, so those rows may stand in any order and several names may share a
 * code. Lookups by code index an array of names directly, so the order of those arrays must follow
 * the enum values. Nothing here changes after start-up, and the spans returned point at string
 * literals that need no freeing.
 */
#include "content/MimeCodes.h"

#include "foundation/StringC.h"

#include <cstring>

namespace {

struct NamedCodeT {
    const char* name;
    int code;
};

// The count travels with the pointer because a pointer no longer tells the length of the array it
// points into.
struct TypeFamilyT {
    const char* prefix;
    const NamedCodeT* names;
    unsigned count;
};

const NamedCodeT textTypes[] = {
    {"text/plain", CT_TEXT_PLAIN},
    {"text/enriched", CT_TEXT_ENRICHED},
    {"text/richtext", CT_TEXT_RICHTEXT},
};
const NamedCodeT applicationTypes[] = {
    {"application/octet-stream", CT_APPLICATION_OCTET_STREAM},
    {"application/postscript", CT_APPLICATION_POSTSCRIPT},
    {"application/pgp-signature", CT_APPLICATION_PGP_SIGNATURE},
    {"application/pgp-encrypted", CT_APPLICATION_PGP_ENCRYPTED},
};
const NamedCodeT imageTypes[] = {
    {"image/gif", CT_IMAGE_GIF},
    {"image/jpeg", CT_IMAGE_JPEG},
};
const NamedCodeT audioTypes[] = {
    {"audio/basic", CT_AUDIO_BASIC},
};
const NamedCodeT messageTypes[] = {
    {"message/rfc822", CT_MESSAGE_RFC822},
    {"message/external-body", CT_MESSAGE_EXTERNAL_BODY},
    {"message/partial", CT_MESSAGE_PARTIAL},
};
const NamedCodeT multipartTypes[] = {
    {"multipart/mixed", CT_MULTIPART_MIXED},
    {"multipart/digest", CT_MULTIPART_DIGEST},
    {"multipart/alternative", CT_MULTIPART_ALTERNATIVE},
    {"multipart/parallel", CT_MULTIPART_PARALLEL},
    {"multipart/signed", CT_MULTIPART_SIGNED},
    {"multipart/encrypted", CT_MULTIPART_ENCRYPTED},
};
const NamedCodeT videoTypes[] = {
    {"video/mpeg", CT_VIDEO_MPEG},
};

// The sizeof division counts the rows, so a new row in a family's table needs no other change
// here. It works only on an array itself, not on a pointer to one.
#define FAMILY(prefix, names)                                                                      \
    {                                                                                              \
        prefix, names, sizeof names / sizeof names[0]                                              \
    }
// Each prefix is different and ends in "/", so at most one row fits a text and the order of the
// rows does not affect the result.
const TypeFamilyT typeFamilies[] = {
    FAMILY("text/", textTypes),       FAMILY("application/", applicationTypes),
    FAMILY("image/", imageTypes),     FAMILY("audio/", audioTypes),
    FAMILY("message/", messageTypes), FAMILY("multipart/", multipartTypes),
    FAMILY("video/", videoTypes),
};
#undef FAMILY

// The names "none" and "unknown" have no row: they are only given out for a code, and reading
// either one back gives ENC_UNKNOWN.
const NamedCodeT encodings[] = {
    {"7bit", ENC_7BIT},     {"8bit", ENC_8BIT},     {"quoted-printable", ENC_QUOTED_PRINTABLE},
    {"base64", ENC_BASE64}, {"binary", ENC_BINARY}, {"x-uuencode", ENC_UUENCODE},
    {"binhex", ENC_BINHEX},
};

const NamedCodeT groups[] = {
    {"text", GROUP_TEXT},   {"application", GROUP_APPLICATION}, {"image", GROUP_IMAGE},
    {"audio", GROUP_AUDIO}, {"message", GROUP_MESSAGE},         {"multipart", GROUP_MULTIPART},
    {"video", GROUP_VIDEO},
};

// "afs" shares the code of "local-file", so it comes back from AccessTypeName as "local-file".
// "in-line" needs no row, as it is what a failed lookup gives.
const NamedCodeT accessTypes[] = {
    {"local-file", ACCESS_LOCAL_FILE},
    {"afs", ACCESS_LOCAL_FILE},
    {"anon-ftp", ACCESS_ANON_FTP},
    {"ftp", ACCESS_FTP},
    {"tftp", ACCESS_TFTP},
    {"mail-server", ACCESS_MAIL_SERVER},
};

// Names by code.
const char* const accessTypeNames[] = {"in-line", "local-file", "anon-ftp",
                                       "ftp",     "tftp",       "mail-server"};
// Indexed by the CT_ values, which differ in order from the lookup tables above: "text/richtext"
// is 1 and "text/enriched" is 2. A new code needs its name at the same index, with "unknown"
// staying last.
const char* const contentTypeNames[] = {"text/plain",
                                        "text/richtext",
                                        "text/enriched",
                                        "multipart/mixed",
                                        "multipart/alternative",
                                        "multipart/digest",
                                        "multipart/parallel",
                                        "multipart/signed",
                                        "multipart/encrypted",
                                        "message/rfc822",
                                        "message/partial",
                                        "message/external-body",
                                        "application/octet-stream",
                                        "application/postscript",
                                        "application/pgp-signature",
                                        "application/pgp-encrypted",
                                        "image/gif",
                                        "image/jpeg",
                                        "audio/basic",
                                        "video/mpeg",
                                        "unknown"};
const char* const encodingNames[] = {
    "none",       "7bit",   "8bit", "base64", "binary", "binhex", "quoted-printable",
    "x-uuencode", "unknown"};
const char* const groupNames[] = {"text",  "multipart", "message", "application",
                                  "image", "audio",     "video",   "unknown"};

// Tries the rows in turn, ignoring case, and returns the code of the first match. The caller picks
// the fallback because the tables disagree on what a missing name means.
template <size_t N>
int FindCode(const NamedCodeT (&table)[N], const CharSpanC& text, int otherwise)
{
    for (const NamedCodeT& entry : table)
        if (text.Equals(entry.name, std::strlen(entry.name), 0, false))
            return entry.code;
    return otherwise;
}

// N comes from the array, so the range check follows its size: with nine encoding names, code 8
// gives "unknown" and code 9 an empty span. Negative codes are turned away before the array is
// indexed.
template <size_t N>
CharSpanC NameOf(const char* const (&names)[N], int code)
{
    if (code < 0 || code >= static_cast<int>(N))
        return CharSpanC("", 0);
    return CharSpanC(names[code]);
}

}  // namespace

int AccessTypeFromName(const CharSpanC& name)
{
    return FindCode(accessTypes, name, ACCESS_INLINE);
}

// Picks the family by prefix, then compares whole names, so "Text/Plain" gives CT_TEXT_PLAIN.
// "text/html" finds the text family but no name in it and gives CT_UNKNOWN, though GroupFromName
// still reports GROUP_TEXT for it.
int ContentTypeFromName(const CharSpanC& text)
{
    for (const TypeFamilyT& family : typeFamilies) {
        if (!text.StartsWith(family.prefix, std::strlen(family.prefix), 0, false))
            continue;
        // Only the names of the family the prefix picks are tried.
        for (unsigned i = 0; i < family.count; i++) {
            const char* name = family.names[i].name;
            if (text.Equals(name, std::strlen(name), 0, false))
                return family.names[i].code;
        }
        break;
    }
    return CT_UNKNOWN;
}

int EncodingFromName(const CharSpanC& name)
{
    // An absent encoding must stay distinct from one that is named but not recognised.
    if (name.length == 0)
        return ENC_NONE;
    return FindCode(encodings, name, ENC_UNKNOWN);
}

int GroupFromName(const CharSpanC& text)
{
    for (const NamedCodeT& group : groups) {
        unsigned length = std::strlen(group.name);
        // The name must fill the text or be followed by "/": "text" and "text/html" give
        // GROUP_TEXT, "textual" does not. The byte after the name is read only when the text is
        // longer than the name.
        if (text.StartsWith(group.name, length, 0, false) &&
            (text.length == length || text.data[length] == '/'))
            return group.code;
    }
    return GROUP_UNKNOWN;
}

CharSpanC AccessTypeName(int code)
{
    return NameOf(accessTypeNames, code);
}
CharSpanC ContentTypeName(int code)
{
    return NameOf(contentTypeNames, code);
}
CharSpanC EncodingName(int code)
{
    return NameOf(encodingNames, code);
}
CharSpanC GroupName(int code)
{
    return NameOf(groupNames, code);
}

void EncodingName(int code, StringC& out)
{
    out = EncodingName(code);
}
