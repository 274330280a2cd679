#include "app/AppStoreSettingsC.h"

#include "app/MailAppC.h"

StringC AppStoreSettingsC::MailSpoolPath() { return app->spool; }

StringC AppStoreSettingsC::IndexDirectory() { return app->indexDirectory; }

StringC AppStoreSettingsC::HomeDirectory() { return app->home; }

XrmDatabase AppStoreSettingsC::ResourceDatabase() { return app->ResourceDatabase(); }
