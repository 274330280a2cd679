// The sort orders: the main window's default one and one per
// folder, by folder name ("DATE(A) SUBJECT(D) THREAD(D)": key words with
// their directions).
#ifndef QRV_PREFS_SORTPREFC_H
#define QRV_PREFS_SORTPREFC_H

#include "foundation/RuleDictC.h"
#include "foundation/StringC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"
#include "prefs/PrefDialogHostC.h"

class SortPrefC : public PrefC, public CurrentPrefC<SortPrefC> {
public:
    // Reads sortKeys and folderSortKeys (default empty).
    SortPrefC();

    bool WriteDatabase() override;
    bool WriteFile() override;
    // The sort dialog over parent, loaded from the current folder's order.
    void Edit(Widget parent);

    StringC sortKeys;
    RuleDictC folderSortKeys;  // folder name -> its sort keys; duplicates refused

private:
    void PutValues();
};

// The application's record, else the built-in one.
inline SortPrefC& SortPrefs()
{
    return SortPrefC::Current();
}

#endif
