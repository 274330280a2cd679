/*
 * Loads the default and the per-folder sort orders from application resources and saves both under
 * the same names.
 */
#include "prefs/SortPrefC.h"

#include "mailstore/AppResources.h"

SortPrefC::SortPrefC()
{
    sortKeys = GetAppStringResource("sortKeys", "");
    // Set before ReadDict fills the dictionary, so the rule also covers the loaded entries.
    folderSortKeys.AllowDuplicates(false);
    ReadDict(GetAppStringResource("folderSortKeys", ""), folderSortKeys);
}

void SortPrefC::PutValues()
{
    PutString("sortKeys", sortKeys);
    PutDict("folderSortKeys", folderSortKeys);
}

bool SortPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool SortPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

void SortPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Sort, parent);
}
