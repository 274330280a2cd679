// What a box with widgets makes for itself: its Sort, Filter and Find
// dialogs.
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
