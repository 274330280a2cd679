// The mail store's settings in the running program: the preference records'
// answers, and the application's own paths and resource database.
#ifndef QRV_APP_APPSTORESETTINGSC_H
#define QRV_APP_APPSTORESETTINGSC_H

#include "prefs/PrefStoreSettingsC.h"

class MailAppC;

class AppStoreSettingsC : public PrefStoreSettingsC {
public:
    explicit AppStoreSettingsC(MailAppC* app) : app(app) {}

    StringC MailSpoolPath() override;
    StringC IndexDirectory() override;
    StringC HomeDirectory() override;
    XrmDatabase ResourceDatabase() override;

private:
    MailAppC* app;
};

#endif
