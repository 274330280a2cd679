// The mail store's records read and write the application's resources
// without a display: the application hands its resource database over
// through its settings (StoreSettingsC::ResourceDatabase), and a setting is
// looked up as the application shell would read it, under the name
// "quorvel.NAME" and the class "Quorvel.CLASS", with X's resource manager
// alone.  Without a database every read gives its default and every store
// does nothing.
#ifndef QRV_MAILSTORE_APPRESOURCES_H
#define QRV_MAILSTORE_APPRESOURCES_H

#include "foundation/StringC.h"

// The value of the String resource, else the default.
StringC GetAppStringResource(const char* name, const char* def);

// The Boolean resource: "true", "yes", "on" or "1" and "false", "no", "off"
// or "0" in any case; anything else, or no value, gives the default.
bool GetAppBooleanResource(const char* name, bool def);

// The Integer resource: decimal digits with an optional sign, blanks
// around them allowed; anything else, or no value, gives the default.
int GetAppIntResource(const char* name, int def);

// The value stored under the full specifier ("Quorvel.MimeRichTextC.font"),
// looked up with the specifier as both name and class; empty when unset.
StringC GetAppResourceValue(const char* specifier);

// Puts the value text for the specifier ("Quorvel*name") into the database
// as it is.
void PutAppResource(const char* specifier, const char* value);

#endif
