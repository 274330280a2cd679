/*
 * Answers the mail store's questions from the current preference records. Each method asks its
 * record at the moment of the call and keeps no copy here, so a changed preference shows in the
 * next answer. Most of the strings are raw fields, while the automount root and folder directory
 * are taken in expanded form.
 */
#include "prefs/PrefStoreSettingsC.h"

#include "prefs/ConfirmPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/HeadPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SortPrefC.h"

bool PrefStoreSettingsC::IsDisplayed(const CharSpanC& key)
{
    return HeadPrefs().IsDisplayed(key);
}

StringC PrefStoreSettingsC::AttributionString()
{
    return ReplyPrefs().attributionString;
}

StringC PrefStoreSettingsC::BeginForwardString()
{
    return ReplyPrefs().beginForwardString;
}

StringC PrefStoreSettingsC::EndForwardString()
{
    return ReplyPrefs().endForwardString;
}

StringC PrefStoreSettingsC::AutomountRoot()
{
    return GeneralPrefs().ExpandedAutomountRoot();
}

bool PrefStoreSettingsC::PasswordFieldFirst()
{
    return GeneralPrefs().pwFieldFirst;
}

StringC PrefStoreSettingsC::FolderDirectory()
{
    // An empty expansion falls back to the base class. The qualified name matters: a plain
    // FolderDirectory() would call this override again without end.
    const StringC& expanded = GeneralPrefs().ExpandedFolderDirectory();
    return expanded.length > 0 ? expanded : StoreSettingsC::FolderDirectory();
}

bool PrefStoreSettingsC::UsingImap()
{
    return GeneralPrefs().usingImap;
}

StringC PrefStoreSettingsC::ImapServer()
{
    return GeneralPrefs().imapServer;
}

bool PrefStoreSettingsC::ConfirmFolderType()
{
    return ConfirmPrefs().confirmFolderType;
}

bool PrefStoreSettingsC::UsingPop()
{
    return GeneralPrefs().usingPop;
}

StringC PrefStoreSettingsC::PopServer()
{
    return GeneralPrefs().popServer;
}

StringC PrefStoreSettingsC::PopClientCommand()
{
    return GeneralPrefs().popclientCommand;
}

bool PrefStoreSettingsC::ScrollToNew()
{
    return GeneralPrefs().scrollToNew;
}

bool PrefStoreSettingsC::HideDeleted()
{
    return GeneralPrefs().hideDeleted;
}

bool PrefStoreSettingsC::MarkNewAsUnread()
{
    return GeneralPrefs().markNewAsUnread;
}

RuleDictC* PrefStoreSettingsC::FolderSortKeys()
{
    // Points into the sort record itself, so changes made through it change the preference, and
    // the caller must not delete it.
    return &SortPrefs().folderSortKeys;
}
