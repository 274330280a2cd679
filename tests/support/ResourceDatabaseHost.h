// A test's stand-in for the application's resource database: an X
// resource database made without a display, handed to the preference
// records through the mail store's settings while the host is installed.
#ifndef QRV_TESTS_SUPPORT_RESOURCEDATABASEHOST_H
#define QRV_TESTS_SUPPORT_RESOURCEDATABASEHOST_H

#include "tests/support/StoreHosts.h"

#include <X11/Xresource.h>

#include <string>

class ResourceDatabaseHost : public StoreHostsC {
public:
    ResourceDatabaseHost() { XrmInitialize(); }
    ~ResourceDatabaseHost() override { Reset(nullptr); }

    XrmDatabase ResourceDatabase() override { return database; }

    // Takes the database over (null: none).
    void Reset(XrmDatabase next)
    {
        if (database)
            XrmDestroyDatabase(database);
        database = next;
    }
    // An empty database, so that stores have somewhere to go.
    void Empty() { Reset(XrmGetStringDatabase("")); }
    // "Quorvel*name" set to the value as it is, as the records store it.
    void Put(const std::string& name, const std::string& value)
    {
        std::string specifier = "Quorvel*" + name;
        XrmPutStringResource(&database, specifier.c_str(), value.c_str());
    }
    // The value the application would find for the path below it (such as
    // "alerts" or "readWin.buttonGravity"), or "(none)".
    std::string Value(const std::string& path)
    {
        std::string name = "quorvel." + path;
        std::string cls = "Quorvel." + path;
        char* type = nullptr;
        XrmValue value{};
        if (!database || !XrmGetResource(database, name.c_str(), cls.c_str(), &type, &value))
            return "(none)";
        return static_cast<const char*>(value.addr);
    }

    XrmDatabase database = nullptr;
};

#endif
