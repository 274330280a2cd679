// The mail store's settings answered from the current preference records:
// the general, confirmation, header-display, reply and sort preferences.  The
// application installs a subclass that adds its own paths and names (the
// spool, the index directory, folder-name expansion, the resource
// database); what no record of this layer holds keeps the built-in answer.
#ifndef QRV_PREFS_PREFSTORESETTINGSC_H
#define QRV_PREFS_PREFSTORESETTINGSC_H

#include "mailstore/StoreSettingsC.h"

class PrefStoreSettingsC : public StoreSettingsC {
public:
    bool IsDisplayed(const CharSpanC& key) override;
    StringC AttributionString() override;
    StringC BeginForwardString() override;
    StringC EndForwardString() override;
    StringC AutomountRoot() override;
    bool PasswordFieldFirst() override;
    // The expanded folder directory; the built-in answer until the paths
    // are expanded.
    StringC FolderDirectory() override;
    bool UsingImap() override;
    StringC ImapServer() override;
    bool ConfirmFolderType() override;
    bool UsingPop() override;
    StringC PopServer() override;
    StringC PopClientCommand() override;
    bool ScrollToNew() override;
    bool HideDeleted() override;
    bool MarkNewAsUnread() override;
    RuleDictC* FolderSortKeys() override;
};

#endif
