#include "windows/SendWinP.h"

#include "foundation/shell/VekAppC.h"
#include "prefs/ButtonBarC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/RowColC.h"
#include "windows/PickAliasWinC.h"
#include "windows/SendWinHostC.h"

#include <algorithm>

SendWinP::SendWinP(SendWinC* owner) : window(owner)
{
    All().push_back(this);
}

SendWinP::~SendWinP()
{
    if (vekApp && vekApp->displayOpen)
        RemoveAutoSave();
    std::vector<SendWinP*>& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<SendWinP*>& SendWinP::All()
{
    static std::vector<SendWinP*> all;
    return all;
}
