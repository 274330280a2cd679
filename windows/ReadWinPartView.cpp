// Opening and closing the parts a reading window shows as icons: in a text
// viewer, in a nested reading window or in the viewer a mailcap entry
// names, with the icon marked open and animating while the part is shown.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/MsgC.h"
#include "windows/ReadWinP.h"

#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MailText.h"
#include "content/MimeCodes.h"
#include "content/MsgPartC.h"
#include "foundation/StringListC.h"
#include "proc/ForkIt.h"
#include "shell/Resources.h"
#include "richtext/MimeRichTextC.h"
#include "windows/FetchProcC.h"
#include "windows/LocalTextWinC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/ViewerProcC.h"

#include <Xm/MessageB.h>
#include <Xm/ToggleB.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The frames named by a resource of the reading window's shell, loaded
// once per run in the colours of the first icon that needs them.
PixmapListC* LoadFrames(std::vector<std::unique_ptr<PixmapC>>& store, PixmapListC& frames,
                        bool& loaded, ReadIconC* icon, const char* resource, const char* def)
{
    if (loaded)
        return &frames;
    // Set before the loading, so frames that fail to load are not tried again for every icon.
    loaded = true;
    Widget area = icon->RichText()->TextArea();
    Widget shell = area;
    // Climbs from the text area to the nearest enclosing shell, whose resource names the frames. A
    // widget without a parent ends the walk too.
    while (XtParent(shell) && !XtIsShell(shell))
        shell = XtParent(shell);
    StringListC names;
    ExtractList(GetStringResource(shell, resource, def), names, " \t\n,");
    Screen* screen = XtScreen(area);
    Pixel fg = 0, bg = 0;
    XtVaGetValues(area, XmNforeground, &fg, XmNbackground, &bg, nullptr);
    for (unsigned i = 0; i < names.Size(); ++i) {
        auto frame = std::make_unique<PixmapC>(names[i]->data, fg, bg, bg, fg, screen,
                                               RootWindowOfScreen(screen),
                                               DefaultColormapOfScreen(screen));
        // A file that gave no pixmap is skipped, so the list may hold fewer frames than the
        // resource names, or none.
        if (!frame->Reg())
            continue;
        // The list borrows the pointer and store owns the pixmap. Moving the unique_ptr or growing
        // the vector does not move the pixmap itself, so the pointer stays good.
        frames.Append(frame.get());
        store.push_back(std::move(frame));
    }
    return &frames;
}

// Runs when a text viewer is hidden, and puts the icon it was showing back to its closed state
// through HidePart.
void TextViewerHiddenCB(void* callData, void* clientData)
{
    auto* self = static_cast<ReadWinP*>(clientData);
    for (ReadIconC* icon : self->Icons())
        if (icon->textViewer && static_cast<void*>(icon->textViewer) ==
                                    static_cast<void*>(static_cast<VekShellC*>(callData))) {
            // Cleared before HidePart, which would otherwise hide the viewer again from inside its
            // own hide callback.
            icon->textViewer = nullptr;
            self->HidePart(icon);
        }
}

// The counterpart of TextViewerHiddenCB for nested reading windows; here too the field is cleared
// first so that HidePart does not hide the window a second time.
void NestedHiddenCB(void* callData, void* clientData)
{
    auto* self = static_cast<ReadWinP*>(clientData);
    for (ReadIconC* icon : self->Icons())
        if (icon->nestedWin &&
            static_cast<VekShellC*>(icon->nestedWin) == static_cast<VekShellC*>(callData)) {
            icon->nestedWin = nullptr;
            self->HidePart(icon);
        }
}

// A viewer gets only a regular file: a device or a FIFO named by a
// local-file body could hang it, or this program.
bool ReadableFileError(const StringC& file, StringC& reason)
{
    struct stat info;
    // True means trouble, with the reason filled in. Both calls leave their cause in errno, and
    // stat follows symbolic links, so a link to a regular file passes.
    if (access(file.data, R_OK) != 0 || stat(file.data, &info) != 0) {
        reason = std::strerror(errno);
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "Not a regular file";
        return true;
    }
    return false;
}

// An entry without a view command counts as internal as well, so ShowPart does not send an empty
// command to StartViewer.
bool IsInternalCommand(const StringC& command)
{
    return command.length == 0 || command.Equals(CharSpanC("quorvel"), 0, false);
}

}  // namespace

PixmapListC* ReadWinP::DisplayPixmaps(ReadIconC* icon)
{
    // Function statics, so every reading window shares one set of frames. RetrievalPixmaps has its
    // own three, which keeps the two sets apart.
    static std::vector<std::unique_ptr<PixmapC>> store;
    static PixmapListC frames;
    static bool loaded = false;
    return LoadFrames(store, frames, loaded, icon, "displayPixmaps", "display-0.xbm");
}

PixmapListC* ReadWinP::RetrievalPixmaps(ReadIconC* icon)
{
    static std::vector<std::unique_ptr<PixmapC>> store;
    static PixmapListC frames;
    static bool loaded = false;
    return LoadFrames(store, frames, loaded, icon, "retrievalPixmaps", "retrieval-0.xbm");
}

// Used before viewing and before printing. It reports the reason to the user itself, so a caller
// given false needs no message of its own.
bool ReadWinP::CheckReadable(const StringC& file)
{
    StringC reason;
    if (!ReadableFileError(file, reason))
        return true;
    StringC text("Could not display file: \"");
    text += file;
    text += "\".\n";
    text += reason;
    window->PopupMessage(text.data, XmDIALOG_ERROR);
    return false;
}

ReadIconC* ReadWinP::IconOf(unsigned serial) const
{
    // Serial 0 stands for no icon. The test of bodyText is needed because Icons() dereferences it
    // unchecked.
    if (serial == 0 || !bodyText)
        return nullptr;
    for (ReadIconC* icon : Icons())
        if (icon->serial == serial)
            return icon;
    return nullptr;
}

// A selected icon is an open one, so the selection decides between closing and opening. The icon
// also becomes popupIcon, the one SavePart and PrintPartItem work on.
void ReadWinP::TogglePart(ReadIconC* icon)
{
    popupIcon = icon;
    if (icon->IsSelected())
        HidePart(icon);
    else
        ShowPartGroup(icon);
}

// A parallel group may hold any number of parts: more than four viewers
// at once are opened only after the user agreed.
void ReadWinP::ShowPartGroup(ReadIconC* icon)
{
    // The part asked for opens before any question about its siblings, so refusing leaves it open
    // alone.
    OpenPart(icon);
    MsgPartC* parent = icon->part->parent;
    if (!parent || parent->kind != CT_MULTIPART_PARALLEL)
        return;
    std::vector<ReadIconC*> siblings;
    for (ReadIconC* other : Icons())
        if (other != icon && other->part->parent == parent && !other->IsSelected())
            siblings.push_back(other);
    // The 1 is the part already opened: three closed siblings make four and open unasked, four
    // make five and bring the question.
    if (siblings.size() + 1 > 4 && !AskManyViewers(static_cast<int>(siblings.size()) + 1))
        return;
    // The question or an earlier open may have let a sibling be opened meanwhile; OpenPart would
    // then only raise it again.
    for (ReadIconC* other : siblings)
        if (!other->IsSelected())
            OpenPart(other);
}

void ReadWinP::OpenPart(ReadIconC* icon)
{
    // Raises the window of a part already open. One in an external viewer has neither pointer set,
    // so nothing happens.
    if (icon->IsSelected()) {
        if (icon->textViewer)
            icon->textViewer->Show();
        if (icon->nestedWin)
            icon->nestedWin->Show();
        return;
    }
    // Marked open before the outcome is known. The refusals below therefore deselect, and later
    // failures go through HidePart, which deselects too.
    icon->Select();
    MsgPartC* part = icon->part;
    if (!part->NeedsFetch()) {
        ShowPart(icon);
    } else if (part->accessType == ACCESS_LOCAL_FILE) {
        if (ConfirmLocalFile(part))
            ShowPart(icon);
        else
            icon->Deselect();
    } else if (AskRetrieve(part, "getString")) {
        // ShowPart is the continuation of the fetch, so the part is not shown until its data has
        // arrived.
        FetchPart(
            icon, nullptr, [](ReadIconC* shown, ReadWinP* contents) { contents->ShowPart(shown); },
            true);
    } else {
        icon->Deselect();
    }
}

void ReadWinP::ShowPart(ReadIconC* icon)
{
    window->BusyCursor(true);
    MsgPartC* part = icon->part;
    MailcapC* entry = FindMailcapEntry(part);
    // A mailcap entry decides before the built-in rules. Without one, text and embedded messages
    // are shown here, while an image, say, leads to AskNoMailcap.
    bool internal = entry ? IsInternalCommand(entry->viewCommand)
                          : part->group == GROUP_TEXT || part->kind == CT_MESSAGE_RFC822;
    if (!entry && !internal) {
        AskNoMailcap(icon);
        window->BusyCursor(false);
        return;
    }
    // Started before the part is shown, so that a failure below can stop it again through
    // HidePart.
    icon->Animate(DisplayPixmaps(icon));
    if (!internal)
        StartViewer(icon, entry);
    else if (part->kind == CT_MESSAGE_RFC822)
        ShowNested(icon);
    else
        ShowAsText(icon);
    window->BusyCursor(false);
}

// Reuses a hidden viewer before making a new one. The one returned is still hidden, so it must be
// shown before the next call, which could otherwise hand out the same one.
LocalTextWinC* ReadWinP::GetTextViewer()
{
    for (auto& viewer : textViewers)
        if (!viewer->IsShown())
            return viewer.get();
    textViewers.push_back(std::make_unique<LocalTextWinC>(window->Shell()));
    textViewers.back()->AddHideCallback(TextViewerHiddenCB, this);
    return textViewers.back().get();
}

// Works as GetTextViewer does. The vector owns the windows through unique_ptr, so pointers kept in
// icons survive its growth.
ReadWinC* ReadWinP::GetNestedWin()
{
    for (auto& nested : nestedWins)
        if (!nested->IsShown())
            return nested.get();
    nestedWins.push_back(std::make_unique<ReadWinC>("readWin", window->Shell(), window));
    nestedWins.back()->AddHideCallback(NestedHiddenCB, this);
    return nestedWins.back().get();
}

void ReadWinP::ShowAsText(ReadIconC* icon)
{
    LocalTextWinC* viewer = GetTextViewer();
    viewer->SetWrap(XmToggleButtonGetState(optWrapTB));
    viewer->SetSize(window->BodyRows(), window->BodyColumns());
    // Tied to the icon before the data is read, so that HidePart on the failure path also releases
    // the viewer.
    icon->textViewer = viewer;
    MsgPartC* part = icon->part;
    StringC label;
    part->GetLabel(label);
    viewer->SetTitle(label.data ? label.data : "");
    StringC bytes;
    bool usable = part->accessType != ACCESS_LOCAL_FILE || ConfirmLocalFile(part);
    if (!usable || !part->GetData(bytes)) {
        HidePart(icon);
        return;
    }
    StringC text;
    part->AppendTextAsUtf8(bytes, text);
    MsgC* message = window->Msg();
    // Unquoting depends on the message this part came from. It is switched off again after the
    // text is set, because the viewer will be reused for other parts.
    viewer->SetUnquoteFrom(message && message->HasSafeFroms());
    if (part->kind == CT_TEXT_RICHTEXT)
        viewer->SetRichText(text);
    else if (part->kind == CT_TEXT_ENRICHED)
        viewer->SetEnrichedText(text);
    else
        viewer->SetPlainText(text);
    viewer->SetUnquoteFrom(false);
    viewer->Show();
}

// Takes wrapping, view type and size from this window at every opening, since a reused window may
// carry other settings. The icon's pointer to it is what NestedNeighbour searches by.
void ReadWinP::ShowNested(ReadIconC* icon)
{
    ReadWinC* nested = GetNestedWin();
    nested->SetWrap(window->Wrap());
    nested->SetViewType(window->ViewType());
    nested->SetSize(window->HeaderRows(), window->BodyRows(), window->BodyColumns());
    icon->nestedWin = nested;
    nested->SetMessage(dynamic_cast<MsgC*>(icon->part->EmbeddedMsg()));
    nested->Show();
}

// A viewer that needs a terminal gets one from the terminal helper, titled
// with the part's label; any viewer gets the data under the name its entry
// asks for.
void ReadWinP::StartViewer(ReadIconC* icon, MailcapC* entry)
{
    MsgPartC* part = icon->part;
    if (!part->CreateDataFile()) {
        HidePart(icon);
        return;
    }
    StringC file;
    // The first CreateDataFile made the part's own data file, which is checked here. The second
    // gives the path to put into the command.
    if (!CheckReadable(part->dataFile) || !part->CreateDataFile(entry, file)) {
        HidePart(icon);
        return;
    }
    // Holds the icon's serial rather than its address, as the viewer may outlive the icon.
    auto* record = new ViewerProcC(this, icon->serial);
    StringC label;
    part->GetLabel(label);
    record->command = TerminalViewCommand(
        *entry, label, ExpandPartCommand(entry->viewCommand, part, file, &record->secret));
    if (!record->command.length) {
        delete record;
        HidePart(icon);
        return;
    }
    CallbackEntryC done(ViewerProcC::DisplayDone, record);
    int pid = ForkIt(record->command.data, &done, record->secret);
    if (pid <= 0) {
        window->PopupMessage(ForkItReport(record->command.data, pid, pid, record->secret).data,
                             XmDIALOG_ERROR);
        // No child was started, so DisplayDone will not run and the record has to be freed here.
        delete record;
        HidePart(icon);
        return;
    }
    // Set before the record joins the list, because HidePart kills only viewers with a pid above
    // 0.
    record->pid = pid;
    AddProcess(record);
}
