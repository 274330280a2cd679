// Texts unique to this run and host: message ids, message/partial ids and
// MIME boundaries.
#ifndef QRV_CONTENT_UNIQUEID_H
#define QRV_CONTENT_UNIQUEID_H

class StringC;

// Sets id to counter "." time "." process id "." the login name in Base64
// (lower case, no padding) "@" the user's site (OwnSite).  The counter grows with
// every call, so ids made within one second differ.
void MakeUniqueId(StringC& id);

// Sets boundary to "----------" and at most 50 characters made from a new
// unique id: its counter and the Base64 form of the rest, in lower case.
void MakeBoundary(StringC& boundary);

#endif
