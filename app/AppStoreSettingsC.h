// The mail store's settings in the running program: the preference records'
// answers, and the application's own paths and resource database (the
// built-in answers while there is no application object).
#ifndef QRV_APP_APPSTORESETTINGSC_H
#define QRV_APP_APPSTORESETTINGSC_H

#include "prefs/PrefStoreSettingsC.h"

class AppStoreSettingsC : public PrefStoreSettingsC {
public:
    StringC MailSpoolPath() override;
    StringC IndexDirectory() override;
    StringC HomeDirectory() override;
    XrmDatabase ResourceDatabase() override;
};

#endif
