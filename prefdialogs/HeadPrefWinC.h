// The header display dialog "headerWin": the displayed and the ignored
// header names in two sorted list boxes with arrows that move the selected
// names across, the choice of the list that governs, and header names
// dropped on either box as compound text.  A name is never on both lists.
// The boxes are filled at the first pop-up only; afterwards the dialog
// keeps what the user left in it, applied or not.
#ifndef QRV_PREFDIALOGS_HEADPREFWINC_H
#define QRV_PREFDIALOGS_HEADPREFWINC_H

#include "prefdialogs/PrefWinC.h"

#include <memory>
#include <string>
#include <vector>

class HeadPrefC;
class ListBoxC;

class HeadPrefWinC : public PrefWinC {
public:
    HeadPrefWinC(Widget parent, HeadPrefC& record);
    ~HeadPrefWinC() override;

    // Takes both lists and the choice into the record and redisplays the
    // headers of every shown reading window; nothing is refused.
    bool Apply() override;

    // A header name as typed or dropped: blanks, tabs and newlines trimmed
    // from both ends and one last ':' removed.  False for a name that still
    // holds a blank, tab, newline or ':' (or nothing at all).
    static bool NormalizeName(std::string& name);

    // The transfer procedure of a drop on either box: clientData is the
    // drop site, whose userData is the dialog.
    static void TransferText(Widget w, XtPointer clientData, Atom* selection, Atom* type,
                             XtPointer value, unsigned long* length, int* format);

    ListBoxC& DisplayedBox() const { return *dListBox; }
    ListBoxC& IgnoredBox() const { return *iListBox; }
    Widget DisplayToggle() const { return choiceDisplayTB; }
    Widget IgnoreToggle() const { return choiceIgnoreTB; }
    Widget ToIgnoredArrow() const { return dtoiAB; }
    Widget ToDisplayedArrow() const { return itodAB; }

private:
    void BuildChoice();
    void BuildLists();
    Widget BuildListFrame(const char* frame, const char* title, const char* box,
                          std::unique_ptr<ListBoxC>& made);
    void PrepareBox(ListBoxC& box);
    ListBoxC& Other(const ListBoxC& box) const;
    Widget ArrowOf(const ListBoxC& box) const;
    void Move(ListBoxC& from, ListBoxC& to);
    // Each valid line goes to box (and leaves the other one); invalid
    // lines are skipped and reported once, after the drop.
    void DropLines(ListBoxC& box, const std::vector<std::string>& lines);
    void FirstPopup();

    static void DoDtoI(Widget, XtPointer self, XtPointer);
    static void DoItoD(Widget, XtPointer self, XtPointer);
    static void DoDrop(Widget w, XtPointer, XtPointer callData);
    static void SelectChanged(void* box, void* self);
    static void ItemsChanged(void* box, void* self);
    static void VerifyName(void* verify, void* self);
    static void ReportRefusedDrop(XtPointer self, XtIntervalId*);
    static void PoppedUpCB(void* shell, void* self);

    HeadPrefC& record;
    Widget listForm = nullptr;
    Widget choiceFrame = nullptr;
    Widget arrowForm = nullptr;
    Widget dListFrame = nullptr;
    Widget iListFrame = nullptr;
    Widget choiceDisplayTB = nullptr;
    Widget choiceIgnoreTB = nullptr;
    Widget dtoiAB = nullptr;
    Widget itodAB = nullptr;
    std::unique_ptr<ListBoxC> dListBox;
    std::unique_ptr<ListBoxC> iListBox;
    XtIntervalId dropReport = 0;
};

#endif
