// The small integer codes under which parts keep their MIME content type,
// major type, transfer encoding and external-body access type, with the
// lookups from names (ASCII case ignored) and the names of the codes.
#ifndef QRV_CONTENT_MIMECODES_H
#define QRV_CONTENT_MIMECODES_H

#include "foundation/CharSpanC.h"

class StringC;

// Content types (type and subtype).
enum {
    CT_TEXT_PLAIN = 0,
    CT_TEXT_RICHTEXT = 1,
    CT_TEXT_ENRICHED = 2,
    CT_MULTIPART_MIXED = 3,
    CT_MULTIPART_ALTERNATIVE = 4,
    CT_MULTIPART_DIGEST = 5,
    CT_MULTIPART_PARALLEL = 6,
    CT_MULTIPART_SIGNED = 7,
    CT_MULTIPART_ENCRYPTED = 8,
    CT_MESSAGE_RFC822 = 9,
    CT_MESSAGE_PARTIAL = 10,
    CT_MESSAGE_EXTERNAL_BODY = 11,
    CT_APPLICATION_OCTET_STREAM = 12,
    CT_APPLICATION_POSTSCRIPT = 13,
    CT_APPLICATION_PGP_SIGNATURE = 14,
    CT_APPLICATION_PGP_ENCRYPTED = 15,
    CT_IMAGE_GIF = 16,
    CT_IMAGE_JPEG = 17,
    CT_AUDIO_BASIC = 18,
    CT_VIDEO_MPEG = 19,
    CT_UNKNOWN = 20
};

// Major types.
enum {
    GROUP_TEXT = 0,
    GROUP_MULTIPART = 1,
    GROUP_MESSAGE = 2,
    GROUP_APPLICATION = 3,
    GROUP_IMAGE = 4,
    GROUP_AUDIO = 5,
    GROUP_VIDEO = 6,
    GROUP_UNKNOWN = 7
};

// Transfer encodings.
enum {
    ENC_NONE = 0,
    ENC_7BIT = 1,
    ENC_8BIT = 2,
    ENC_BASE64 = 3,
    ENC_BINARY = 4,
    ENC_BINHEX = 5,
    ENC_QUOTED_PRINTABLE = 6,
    ENC_UUENCODE = 7,
    ENC_UNKNOWN = 8
};

// Access types of message/external-body.
enum {
    ACCESS_INLINE = 0,
    ACCESS_LOCAL_FILE = 1,
    ACCESS_ANON_FTP = 2,
    ACCESS_FTP = 3,
    ACCESS_TFTP = 4,
    ACCESS_MAIL_SERVER = 5
};

// Name to code; a name not in the table gives the unknown code (in-line
// for access types).
int AccessTypeFromName(const CharSpanC& name);
int ContentTypeFromName(const CharSpanC& typeAndSubtype);
int EncodingFromName(const CharSpanC& name);  // "" gives ENC_NONE
int GroupFromName(const CharSpanC& typeOrTypeAndSubtype);

// Code to name: a span over a constant text, empty for a code outside the
// table.
CharSpanC AccessTypeName(int code);
CharSpanC ContentTypeName(int code);
CharSpanC EncodingName(int code);
CharSpanC GroupName(int code);
// The same name, assigned to out.
void EncodingName(int code, StringC& out);

#endif
