// What a box with widgets makes for itself: its Sort, Filter and Find
// dialogs, and its large- and small-icon views.
#include "toolkit/LargeIconViewC.h"
#include "toolkit/SmallIconViewC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxFilterWinC.h"
#include "toolkit/VBoxFindWinC.h"
#include "toolkit/ViewSortWinC.h"

void VBoxC::MakeOwnDialogs()
{
    ownSortWin.reset(new ViewSortWinC(Form(), this));
    ownFilterWin.reset(new VBoxFilterWinC(Form(), this));
    ownFindWin.reset(new VBoxFindWinC(Form(), this));
    sortWin = ownSortWin.get();
    filterWin = ownFilterWin.get();
    findWin = ownFindWin.get();
}

// The first view added becomes current: the large one when there is one.
void VBoxC::MakeOwnViews(bool large, bool small)
{
    if (large) {
        ownLargeView.reset(new LargeIconViewC(this));
        AddView(ownLargeView.get());
    }
    if (small) {
        ownSmallView.reset(new SmallIconViewC(this));
        AddView(ownSmallView.get());
    }
}
