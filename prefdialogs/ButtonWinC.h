// The button-bar editor "buttonWin": every push-button command of a
// window's menus is offered in the available list; the chosen list holds
// the commands that become bar buttons, in bar order.  Entries move between
// the lists with the arrow buttons or by dragging, a chosen entry's label
// and place are edited in "buttonEditWin", and the place and uniform size of
// the bar are chosen with toggles.  Apply rebuilds the bar of every
// registered window and then hands the choice to StoreButtons, which the
// window kind's dialog supplies.
//
// List positions are 1-based, as the list widgets count; entry indexes
// 0-based.  A position argument of 0 means "at the end".
#ifndef QRV_PREFDIALOGS_BUTTONWINC_H
#define QRV_PREFDIALOGS_BUTTONWINC_H

#include "prefdialogs/ButtonEntryC.h"
#include "prefdialogs/PrefWinC.h"

#include <string>
#include <vector>

class ButtonBarC;
class ButtonBarPrefC;
struct ButtonBoxStateC;
class ButtonEditWinC;
class RowColC;

class ButtonWinC : public PrefWinC {
public:
    // Registers bar, whose window's menus give the commands on offer.
    ButtonWinC(Widget parent, ButtonBarC* bar);
    ~ButtonWinC() override;

    // A bar is registered once; the first one ever is the owner bar, whose
    // buttons the lists show.  A bar's box going away unregisters it.
    void AddWindow(ButtonBarC* bar);
    void RemoveWindow(ButtonBarC* bar);

    // Loads the lists and toggles from the owner bar as it is now and shows
    // the dialog; nothing when it is shown already.
    void Show() override;
    // Rebuilds every registered bar from the chosen entries, then
    // StoreButtons.  Always true.
    bool Apply() override;

    void MoveToChosen(const std::vector<int>& positions, int insertAt);
    void MoveToAvailable(const std::vector<int>& positions);
    void MoveWithinChosen(const std::vector<int>& positions, int target);

    // Opens the edit dialog on the chosen entry at that list position (the
    // default action of the chosen list).
    void EditEntry(int position);

    // The drop procedure remembers where the pointer was; a drop handed
    // straight to TransferProc needs the place set here.
    void SetDropY(Position y) { dropY = y; }
    // The transfer of a drop: client data is the list dropped on, value
    // compound text whose lines name items of either list.
    static void TransferProc(Widget w, XtPointer clientData, Atom* selection, Atom* type,
                             XtPointer value, unsigned long* length, int* format);

    const ButtonEntryListC& Available() const { return available; }
    const ButtonEntryListC& Chosen() const { return chosen; }
    const std::vector<ButtonBarC*>& Bars() const { return bars; }
    ButtonBarC* OwnerBar() const { return ownerBar; }
    ButtonEditWinC* EditDialog() const { return editWin.get(); }
    Widget AvailList() const { return availList; }
    Widget UserList() const { return userList; }
    Widget AddArrow() const { return addAB; }
    Widget RemoveArrow() const { return remAB; }
    Widget NorthToggle() const { return northTB; }
    Widget SouthToggle() const { return southTB; }
    Widget EastToggle() const { return eastTB; }
    Widget WestToggle() const { return westTB; }
    Widget SameSizeToggle() const { return sameSizeTB; }

protected:
    // Takes the chosen entries into the window kind's record and writes it.
    virtual void StoreButtons() = 0;

    // What each kind's StoreButtons does with its record: the list and the
    // labels from the chosen entries, then the record written by the apply
    // scope.  Until a window gives the record its bar's box values, the
    // first registered bar gives them.
    void StoreInto(ButtonBarPrefC& record);

private:
    void BuildLists();
    Widget BuildListPane(Widget paned, const char* form, const char* title, const char* list);
    void BuildArrows();
    void BuildPlace();
    void BuildGravity(Widget frame);
    void CollectEntries(Widget menuBar);
    void ScanPulldown(Widget cascade, const StringC& path);
    void LoadFromBar();
    void FillLists();
    void Renumber();
    void SortAvailable();
    void FixPaneHeights();
    void RebuildBar(ButtonBarC& bar, int gravity, bool sameSize);
    void DropLines(Widget target, const std::vector<std::string>& lines);
    void FollowSelections();
    void EntryEdited();
    void RegisterDropSite(Widget list);
    bool BoxState(ButtonBoxStateC& box) const;
    static void DoAdd(Widget w, XtPointer self, XtPointer callData);
    static void DoRemove(Widget w, XtPointer self, XtPointer callData);
    static void DoSelect(Widget w, XtPointer self, XtPointer callData);
    static void DoDefaultAction(Widget w, XtPointer self, XtPointer callData);
    static void DoGravity(Widget w, XtPointer self, XtPointer callData);
    static void DoDrop(Widget w, XtPointer clientData, XtPointer callData);
    static void BoxDestroyedCB(Widget w, XtPointer self, XtPointer callData);
    static void EntryEditedCB(void* editWin, void* self);
    static void FirstMapCB(void* shell, void* self);

    ButtonBarC* ownerBar = nullptr;
    std::vector<ButtonBarC*> bars;
    // Each bar's box, kept apart: a window may delete its bar before its
    // widgets go.
    std::vector<Widget> boxes;
    Widget availList = nullptr;
    Widget arrowForm = nullptr;
    Widget addAB = nullptr;
    Widget remAB = nullptr;
    Widget userList = nullptr;
    Widget placeForm = nullptr;
    std::unique_ptr<RowColC> gravRC;
    Widget northTB = nullptr;
    Widget southTB = nullptr;
    Widget eastTB = nullptr;
    Widget westTB = nullptr;
    Widget sameSizeTB = nullptr;
    ButtonEntryListC available;
    ButtonEntryListC chosen;
    Position dropY = 0;
    std::unique_ptr<ButtonEditWinC> editWin;
    ButtonEntryC* editedEntry = nullptr;
    ButtonEntryC savedEntry;
    bool paneHeightsFixed = false;
    ButtonBarPrefC* boxRecord = nullptr;  // the record whose box values this dialog gives
};

#endif
