/*
 * Reads settings from an X resource database and turns their text into strings, truth values and
 * numbers, giving the caller's default when the text is absent or does not parse. The typed
 * readers share one lookup that builds the name and class path, while the last two functions take
 * a full specifier. The database is asked for anew on each call.
 */
#include "mailstore/AppResources.h"

#include "mailstore/StoreSettingsC.h"

#include <X11/Xresource.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <strings.h>

static const char* const appName = "quorvel";
static const char* const appClass = "Quorvel";

// The value text of the resource of the given class; null when unset.
static const char* Lookup(const char* name, const char* cls)
{
    XrmDatabase database = StoreSettings().ResourceDatabase();
    if (!database)
        return nullptr;
    XrmInitialize();
    // The type word serves as the class, so a name x read as an integer is sought as quorvel.x and
    // Quorvel.Integer. Both lists must match in length and end in NULLQUARK.
    XrmQuark names[] = {XrmStringToQuark(appName), XrmStringToQuark(name), NULLQUARK};
    XrmQuark classes[] = {XrmStringToQuark(appClass), XrmStringToQuark(cls), NULLQUARK};
    XrmRepresentation type;
    XrmValue value;
    if (!XrmQGetResource(database, names, classes, &type, &value) || !value.addr)
        return nullptr;
    return static_cast<const char*>(value.addr);
}

StringC GetAppStringResource(const char* name, const char* def)
{
    const char* value = Lookup(name, "String");
    return StringC(value ? value : def);
}

bool GetAppBooleanResource(const char* name, bool def)
{
    const char* value = Lookup(name, "Boolean");
    if (!value)
        return def;
    for (const char* word : {"true", "yes", "on", "1"})
        if (strcasecmp(value, word) == 0)
            return true;
    for (const char* word : {"false", "no", "off", "0"})
        if (strcasecmp(value, word) == 0)
            return false;
    return def;
}

int GetAppIntResource(const char* name, int def)
{
    const char* value = Lookup(name, "Integer");
    if (!value)
        return def;
    while (*value == ' ' || *value == '\t')
        value++;
    // Without this test a blank value would come out of strtol as 0 instead of the default.
    const char* digits = value + (*value == '-' || *value == '+');
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return def;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so a stale ERANGE would reject a good
    // number.
    errno = 0;
    long number = std::strtol(value, &end, 10);
    while (*end == ' ' || *end == '\t')
        end++;
    // "12px" stops at the p and gives the default; so does 3000000000, which a 64-bit long holds
    // but a 32-bit int does not.
    if (*end || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return def;
    return static_cast<int>(number);
}

StringC GetAppResourceValue(const char* specifier)
{
    XrmDatabase database = StoreSettings().ResourceDatabase();
    if (!database)
        return StringC("");
    XrmInitialize();
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(database, specifier, specifier, &type, &value) || !value.addr)
        return StringC("");
    return StringC(static_cast<const char*>(value.addr));
}

void PutAppResource(const char* specifier, const char* value)
{
    XrmDatabase database = StoreSettings().ResourceDatabase();
    // For a null database XrmPutStringResource would create a new one, known only to this local
    // variable.
    if (!database)
        return;
    XrmPutStringResource(&database, specifier, value ? value : "");
}
