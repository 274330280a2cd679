// How the user described one attachment: the values the attachment
// description dialog hands to the part writer.  A value is empty (or its
// fixed default) when it does not apply to the chosen access.
#ifndef QRV_COMPOSE_PARTDESCRIPTIONC_H
#define QRV_COMPOSE_PARTDESCRIPTIONC_H

#include "content/MimeCodes.h"
#include "foundation/StringC.h"

struct PartDescriptionC {
    int accessType = ACCESS_INLINE;  // ACCESS_* of content/MimeCodes.h
    StringC fileName;                // the file carried or referred to
    StringC description;
    StringC type;             // "type/subtype"
    int encoding = ENC_NONE;  // ENC_* of content/MimeCodes.h
    bool preEncoded = false;  // the file is already in its encoding
    StringC charset;
    StringC octetType;
    StringC octetPadding;
    StringC otherParams;     // joined with "; " (JoinOtherParams)
    StringC outputFileName;  // filename= of Content-Disposition
    StringC site;
    StringC directory;
    StringC ftpMode;
    StringC tftpMode;
    StringC mailServer;
    StringC mailSubject;
    StringC mailBody;
    StringC expiration;
    StringC size;
    bool readWrite = false;
};

#endif
