// What a reading window keeps track of: the commands it started and the
// part icons of its body.
#include "windows/ReadWinP.h"

#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "richtext/MimeRichTextC.h"
#include "richtext/RichGraphicC.h"
#include "windows/LocalTextWinC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadProcC.h"
#include "windows/ReadWinC.h"
#include "windows/ViewerProcC.h"

#include <algorithm>

// The list borrows the record. HidePart and KillProcesses walk it to find what to stop.
void ReadWinP::AddProcess(ReadProcC* process)
{
    processes.push_back(process);
}

// Takes the record out without freeing it; one not in the list, as after KillProcesses, changes
// nothing.
void ReadWinP::RemoveProcess(ReadProcC* process)
{
    processes.erase(std::remove(processes.begin(), processes.end(), process), processes.end());
}

// The records stay until their completions free them; from now on those
// find no window.
void ReadWinP::KillProcesses()
{
    std::vector<ReadProcC*> running;
    // Emptying the member first keeps the loop valid even if a Kill leads to RemoveProcess.
    running.swap(processes);
    for (ReadProcC* process : running) {
        process->contents = nullptr;
        process->Kill();
    }
}

// Needs a bodyText. The vector is a fresh copy, so callers can loop over it while they open or
// hide parts.
std::vector<ReadIconC*> ReadWinP::Icons() const
{
    std::vector<ReadIconC*> icons;
    RichGraphicListC& graphics = bodyText->Graphics();
    for (unsigned i = 0; i < graphics.Size(); ++i)
        if (auto* icon = dynamic_cast<ReadIconC*>(graphics[i]))
            icons.push_back(icon);
    return icons;
}

// Drops the raw pointers to an icon that is going away. The serials kept for saving and viewers
// need no clearing, since IconOf finds no match.
void ReadWinP::IconGone(ReadIconC* icon)
{
    if (popupIcon == icon)
        popupIcon = nullptr;
    if (noMailcapIcon == icon)
        noMailcapIcon = nullptr;
}

void ReadWinP::HidePart(ReadIconC* icon)
{
    if (LocalTextWinC* viewer = icon->textViewer) {
        // Cleared before Hide, so that the hide callback finds no icon and does not come back
        // here.
        icon->textViewer = nullptr;
        viewer->Hide();
    }
    if (ReadWinC* nested = icon->nestedWin) {
        icon->nestedWin = nullptr;
        nested->Hide();
    }
    for (ReadProcC* process : processes) {
        auto* viewer = dynamic_cast<ViewerProcC*>(process);
        if (viewer && viewer->iconSerial == icon->serial && viewer->pid > 0)
            viewer->Kill();
    }
    if (noMailcapIcon == icon)
        noMailcapIcon = nullptr;
    icon->StopAnimation();
    icon->Deselect();
}

// Siblings are walked in a loop: a multipart may hold any number of them.
ReadIconC* ReadWinP::NestedNeighbour(ReadWinC* nested, bool forward) const
{
    std::vector<ReadIconC*> icons = Icons();
    auto shown = std::find_if(icons.begin(), icons.end(),
                              [nested](ReadIconC* icon) { return icon->nestedWin == nested; });
    if (shown == icons.end())
        return nullptr;
    // With message, text, message, going forward from the first skips the text and reaches the
    // third. A message without an icon, or already open in a nested window, is passed over too.
    for (MsgPartC* part = (*shown)->part; part;) {
        part = forward ? part->next : part->prev;
        if (!part || part->kind != CT_MESSAGE_RFC822)
            continue;
        for (ReadIconC* icon : icons)
            if (icon->part == part && !icon->nestedWin)
                return icon;
    }
    return nullptr;
}
