/*
 * Answers the store's path questions from the application object's fields, or from the base class
 * while that object does not exist.
 */
#include "app/AppStoreSettingsC.h"

#include "app/MailAppC.h"

StringC AppStoreSettingsC::MailSpoolPath()
{
    return mailApp ? mailApp->spool : StoreSettingsC::MailSpoolPath();
}

StringC AppStoreSettingsC::IndexDirectory()
{
    return mailApp ? mailApp->indexDirectory : StoreSettingsC::IndexDirectory();
}

StringC AppStoreSettingsC::HomeDirectory()
{
    return mailApp ? mailApp->home : StoreSettingsC::HomeDirectory();
}

// Null without an application object; the base class is not asked.
XrmDatabase AppStoreSettingsC::ResourceDatabase()
{
    return mailApp ? mailApp->ResourceDatabase() : nullptr;
}
