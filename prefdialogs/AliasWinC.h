// The dialog "aliasWin" in which one alias dictionary (the personal or the
// group aliases) is edited: alias names as keys, address lists as values,
// edited one address per line, and a toggle that orders the list by name.
#ifndef QRV_PREFDIALOGS_ALIASWINC_H
#define QRV_PREFDIALOGS_ALIASWINC_H

#include "prefdialogs/EntryListWinC.h"

class AliasPrefC;
class StringDictC;

class AliasWinC : public EntryListWinC {
public:
    AliasWinC(Widget parent, AliasPrefC& record, StringDictC& dictionary);

    void Show() override;
    bool Apply() override;

    Widget SortToggle() const { return sortTB; }

protected:
    void Fill() override;

private:
    void SortItems();
    void ApplySorting(bool sorted);
    void PutInOrder();
    static void SortChanged(Widget w, XtPointer self, XtPointer callData);

    AliasPrefC& record;
    StringDictC& dictionary;
    Widget sortTB = nullptr;
    bool filled = false;
};

#endif
