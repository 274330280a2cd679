// Before X's headers, whose Status would stand for the verifier's.
#include "compose/AddressVerifierC.h"
#include "compose/SplitSender.h"
#include "windows/SendRunC.h"

#include "windows/SendWinP.h"

#include "shell/VekAppC.h"
#include "prefs/ButtonBarC.h"
#include "richtext/MimeRichTextC.h"
#include "toolkit/FileChooserWinC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/FileChooserWinC.h"
#include "toolkit/RowColC.h"
#include "windows/IncludeWinC.h"
#include "windows/PickAliasWinC.h"
#include "windows/SendWinHostC.h"

#include <algorithm>

SendWinP::SendWinP(SendWinC* owner) : window(owner)
{
    All().push_back(this);
}

// The texts go first: their icons tell the window of their end, which
// needs the rest of this record still whole.
SendWinP::~SendWinP()
{
    body.reset();
    headerText.reset();
    if (vekApp && vekApp->displayOpen)
        RemoveAutoSave();
    DropUnsentSet();
    while (!runs.empty())
        runs.back()->LeaveWindow();
    std::vector<SendWinP*>& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<SendWinP*>& SendWinP::All()
{
    static std::vector<SendWinP*> all;
    return all;
}
