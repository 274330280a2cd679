// A list of text items the user edits: a scrolled list with multiple
// selection, a text field under it and the buttons add, remove, replace and
// clear.  The owner fills it with SetItems and reads it with Items; it can
// watch the selection, the items, and verify (or change) a text before it
// is added or replaces an item.
//
// The items and the list widget always hold the same texts in the same
// order: every insertion is filed into the items first (in order when the
// box is sorted) and put into the widget at the position it got there.
//
// Every public operation and user action runs under one deferral, so that
// its notifications come once, after the change: selectChangeCallbacks
// first, then itemChangeCallbacks, each with the list box as call data.
#ifndef QRV_TOOLKIT_LISTBOXC_H
#define QRV_TOOLKIT_LISTBOXC_H

#include "foundation/CallbackListC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"

#include <X11/Intrinsic.h>

class ListBoxC;
class VekShellC;

// The call data of verifyCallbacks: a callback may change text, or set ok
// False to refuse it.
struct ListBoxVerifyStruct {
    ListBoxC* listBox;
    StringC text;
    Boolean ok;
};

class ListBoxC {
public:
    // The form is made with the arguments and left to the caller to manage.
    // Its subresources "sorted" (default False) and "allowDuplicates"
    // (default True), class "ListBoxC", give the two flags.
    ListBoxC(Widget parent, const char* name, ArgList args = nullptr, Cardinal count = 0);
    ~ListBoxC();
    ListBoxC(const ListBoxC&) = delete;
    ListBoxC& operator=(const ListBoxC&) = delete;

    // Adds the text unless duplicates are refused and it is an item already.
    void AddItem(const StringC& text);
    void AddItems(const StringListC& texts);
    void SetItems(const StringListC& texts);
    // Removes the items equal to the texts (the first of equal ones).
    void RemoveItem(const StringC& text);
    void RemoveItems(const StringListC& texts);
    void Clear();
    // The out lists become sorted as the box is (and take duplicates when
    // the box does), and get the texts appended.
    void Items(StringListC& out) const;
    void SelectedItems(StringListC& out) const;

    // Sorting on files the present items in order.
    void SetSorted(bool on);
    void SetAllowDuplicates(bool on);
    bool Sorted() const { return sorted; }
    bool AllowDuplicates() const { return allowDuplicates; }

    // True holds the notifications back; the last False sends the pending
    // ones.
    void Defer(bool on);
    void AddHelpCallbacks(VekShellC* shell);

    Widget Form() const { return form; }
    operator Widget() const { return form; }
    Widget ItemList() const { return itemList; }
    Widget ItemText() const { return itemText; }
    Widget AddButton() const { return addButton; }
    Widget RemoveButton() const { return remButton; }
    Widget ReplaceButton() const { return repButton; }
    Widget ClearButton() const { return clrButton; }

    CallbackListC selectChangeCallbacks;
    CallbackListC itemChangeCallbacks;
    CallbackListC verifyCallbacks;

private:
    void BuildButtons();
    void BuildList();
    // Files text into the items (before index when given and the box is
    // not sorted) and the widget; returns its widget position.
    int InsertText(const StringC& text, int beforeIndex = -1);
    StringC FieldText() const;
    bool InWidget(const StringC& text) const;
    void UpdateButtons();
    void ReadCounts();
    void ShowPosition(int position);
    // Runs the verify callbacks on text; false when one refused it.
    bool Verify(StringC& text);
    // After the callbacks changed the text: false (and the item shown)
    // when the changed text may not be added.
    bool AcceptChangedText(const StringC& text);
    void AddFromText();
    void ReplaceSelected();
    void RemoveSelected();
    Widget Question(Widget* dialog, const char* name, XtCallbackProc onOk);
    // Ask before removing the selected items, before clearing the list.
    void ConfirmRemove();
    void ConfirmClear();

    static void TextChangedCB(Widget, XtPointer self, XtPointer);
    static void AddCB(Widget, XtPointer self, XtPointer);
    static void RemoveCB(Widget, XtPointer self, XtPointer);
    static void ReplaceCB(Widget, XtPointer self, XtPointer);
    static void ClearCB(Widget, XtPointer self, XtPointer);
    static void RemoveOkCB(Widget, XtPointer self, XtPointer);
    static void ClearOkCB(Widget, XtPointer self, XtPointer);
    static void SelectCB(Widget, XtPointer self, XtPointer callData);
    static void DoubleClickCB(Widget, XtPointer self, XtPointer callData);

    Widget form = nullptr;
    Widget buttonBox = nullptr;
    Widget itemText = nullptr;
    Widget addButton = nullptr;
    Widget remButton = nullptr;
    Widget repButton = nullptr;
    Widget clrButton = nullptr;
    Widget listWindow = nullptr;
    Widget itemList = nullptr;
    Widget removeWin = nullptr;
    Widget clearWin = nullptr;

    StringListC items;
    int itemCount = 0;
    bool sorted = false;
    bool addAllowed = false;
    bool allowDuplicates = true;
    int selectCount = 0;
    int textLength = 0;
    bool textNotInList = true;
    bool selectChanged = false;
    bool itemsChanged = false;
    int deferCount = 0;
};

#endif
