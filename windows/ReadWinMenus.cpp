// The reading window's menus: building them, their sensitivity and the
// callbacks that hand each item to its command.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "mailstore/FolderC.h"
#include "mailstore/MsgC.h"
#include "windows/ReadWinP.h"

#include "content/MimeParamC.h"
#include "content/MsgListC.h"
#include "content/MsgPartC.h"
#include "foundation/Trace.h"
#include "shell/UnicodeLabels.h"
#include "shell/VekDialogC.h"
#include "shell/XtText.h"
#include "prefs/ButtonBarC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/ReadButtonPrefC.h"
#include "prefs/ReadPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"
#include "windows/SendWinC.h"
#include "windows/FetchProcC.h"
#include "windows/ViewerProcC.h"
#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MimeCodes.h"

#include <Xm/CascadeB.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>

namespace {

// The cast is unchecked, so every callback that goes through here must have been registered with a
// ReadWinP pointer as its client data, not with the ReadWinC or an icon.
ReadWinP* Self(XtPointer data)
{
    return static_cast<ReadWinP*>(data);
}

// Creates the button already managed and registers self as the client data that Self later casts
// back. Menus lay their children out in creation order, so the sequence of Push, Cascade and
// Separator calls is the layout the user sees.
Widget Push(Widget menu, const char* name, XtCallbackProc callback, ReadWinP* self)
{
    Widget button = XmCreatePushButton(menu, XtText(name), nullptr, 0);
    if (callback)
        XtAddCallback(button, XmNactivateCallback, callback, self);
    XtManageChild(button);
    return button;
}

// The pulldown has to exist before its cascade button, which receives it through XmNsubMenuId at
// creation. The pulldown itself stays unmanaged, because Motif posts it when the cascade is
// opened; it is returned through the last argument for the caller to fill.
Widget Cascade(Widget menu, const char* name, const char* pulldownName, Widget* pulldown)
{
    *pulldown = XmCreatePulldownMenu(menu, XtText(pulldownName), nullptr, 0);
    Arg args[1];
    XtSetArg(args[0], XmNsubMenuId, *pulldown);
    Widget cascade = XmCreateCascadeButton(menu, XtText(name), args, 1);
    XtManageChild(cascade);
    return cascade;
}

// The value-changed callback runs when the toggle goes off as well as on, so a callback that cares
// must read the state itself, as ViewCB does.
Widget Toggle(Widget menu, const char* name, XtCallbackProc callback, XtPointer data)
{
    Widget toggle = XmCreateToggleButton(menu, XtText(name), nullptr, 0);
    XtAddCallback(toggle, XmNvalueChangedCallback, callback, data);
    XtManageChild(toggle);
    return toggle;
}

void Separator(Widget menu, const char* name)
{
    XtManageChild(XmCreateSeparator(menu, XtText(name), nullptr, 0));
}

// Gives items their state before a message is shown; ReadWinC::UpdateMenus later turns them on.
// Null entries are skipped because a nested window never creates some of the items listed by its
// callers.
void Insensitive(std::initializer_list<Widget> items)
{
    for (Widget item : items)
        if (item)
            XtSetSensitive(item, False);
}

// Tolerates null for the same reason as Insensitive, so callers need not know which items this
// kind of window has.
void Sensitive(Widget item, bool on)
{
    if (item)
        XtSetSensitive(item, on ? True : False);
}

// Each step item carries its step in its userData.
void StepCB(Widget w, XtPointer data, XtPointer)
{
    // The resource is read into a variable of pointer size, the size Xt writes for XmNuserData;
    // reading straight into an enum could overwrite its neighbours. The value is narrowed through
    // intptr_t only afterwards.
    XtPointer step = nullptr;
    XtVaGetValues(w, XmNuserData, &step, nullptr);
    Self(data)->Step(static_cast<MsgStep>(reinterpret_cast<intptr_t>(step)));
}

void SaveCB(Widget, XtPointer data, XtPointer)
{
    ReadWinP* self = Self(data);
    self->SaveToFolder(ReadHost().DefaultSaveFolder(self->window->Msg()).data);
}

void SaveSelectedCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->SaveToSelected();
}

// The folder chooser offers moving only when the message may leave its
// folder.
bool MayMove(MsgC* message)
{
    // No message, or a message without a folder, counts as not movable, so the choosers then offer
    // copying only.
    return message && message->Folder() && message->Folder()->writable;
}

void SaveToCB(Widget, XtPointer data, XtPointer)
{
    ReadWinP* self = Self(data);
    MsgC* message = self->window->Msg();
    if (message)
        ReadHost().ShowSaveFolderWin(message, self->window->Shell(), MayMove(message));
}

void SaveToFileCB(Widget, XtPointer data, XtPointer)
{
    ReadWinP* self = Self(data);
    MsgC* message = self->window->Msg();
    if (message)
        ReadHost().ShowSaveFileWin(message, self->window->Shell(), MayMove(message));
}

// Shared by Print and Pipe. The caller names the member that keeps the dialog and the host method
// that makes it, so each dialog is created on first use and reused until the window's contents are
// destroyed.
void ShowDialog(ReadWinP* self, std::unique_ptr<VekDialogC>& dialog,
                VekDialogC* (ReadHostC::*create)(Widget))
{
    MsgC* message = self->window->Msg();
    if (!message)
        return;
    if (!dialog)
        dialog.reset((ReadHost().*create)(self->window->Shell()));
    // The host may return no dialog; the member then stays null and the next click tries again.
    if (!dialog)
        return;
    // The message is handed over on each use, before showing, because a kept dialog may still
    // refer to the message of an earlier use.
    ReadHost().ActOnOneMsg(dialog.get(), message);
    dialog->Show(self->window->Shell());
}

void PrintCB(Widget, XtPointer data, XtPointer)
{
    ShowDialog(Self(data), Self(data)->printWin, &ReadHostC::CreatePrintWin);
}

void PipeCB(Widget, XtPointer data, XtPointer)
{
    ShowDialog(Self(data), Self(data)->pipeWin, &ReadHostC::CreatePipeWin);
}

void MimeCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->ConvertSun();
}

// The command text is taken from the preferences at each click, so a changed preference applies
// without rebuilding the menu.
void DecryptCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->RunFileCommand(ReadPrefs().decryptCommand, "cryp.");
}

void AuthCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->RunFileCommand(ReadPrefs().authenticationCommand, "auth.");
}

void EditCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->EditMessage();
}

void UndeleteCB(Widget, XtPointer data, XtPointer)
{
    if (MsgC* message = Self(data)->window->Msg())
        ReadHost().UndeleteMsg(message);
}

void DeleteCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->DeleteMsg();
}

void DeleteCloseCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->DeleteAndClose();
}

void CloseCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->window->Hide();
}

// Each Reply item sets up a free composition window for the message; the
// item's userData says how.
enum class ReplyHow { Reply, ReplyInclude, ReplyAll, ReplyAllInclude, Forward, Forward822, Resend };

// One callback serves all seven Reply items. Without a message, or when the host has no
// composition window to give, it only rings the bell.
void ReplyCB(Widget w, XtPointer data, XtPointer)
{
    MsgC* message = Self(data)->window->Msg();
    SendWinC* composition = message ? ReadHost().GetSendWin() : nullptr;
    if (!composition) {
        XBell(XtDisplay(w), 0);
        return;
    }
    XtPointer how = nullptr;
    XtVaGetValues(w, XmNuserData, &how, nullptr);
    // Forward and Resend take a list of messages, so the single one is wrapped; Reply takes the
    // message itself.
    MsgListC messages;
    messages.Append(message);
    // Reply's two flags are "to all" and "include the text", in that order: ReplyAll passes true,
    // false and ReplyInclude passes false, true. Forward's flag selects the 822 form.
    switch (static_cast<ReplyHow>(reinterpret_cast<intptr_t>(how))) {
    case ReplyHow::Reply:
        composition->Reply(message, false, false);
        break;
    case ReplyHow::ReplyInclude:
        composition->Reply(message, false, true);
        break;
    case ReplyHow::ReplyAll:
        composition->Reply(message, true, false);
        break;
    case ReplyHow::ReplyAllInclude:
        composition->Reply(message, true, true);
        break;
    case ReplyHow::Forward:
        composition->Forward(messages, false);
        break;
    case ReplyHow::Forward822:
        composition->Forward(messages, true);
        break;
    case ReplyHow::Resend:
        composition->Resend(messages);
        break;
    }
}

void PrefsCB(Widget, XtPointer data, XtPointer)
{
    ReadPrefs().Edit(Self(data)->window->Shell());
}

void ButtonsCB(Widget, XtPointer data, XtPointer)
{
    ReadWinC* window = Self(data)->window;
    ReadButtonPrefs().Edit(window->Shell(), window->ButtonBar());
}

void HeadersCB(Widget, XtPointer data, XtPointer)
{
    Self(data)->ShowHeaders();
}

// Motif has already changed the toggle when this runs, so the state read is the new one.
void WrapCB(Widget w, XtPointer data, XtPointer)
{
    Self(data)->window->SetWrap(XmToggleButtonGetState(w));
}

// In a radio menu one choice calls this twice, for the toggle going off and for the one coming on.
// Going from type 0 to type 2, the call for viewTB[0] returns at the state test and the call for
// viewTB[2] finds index 2 and sets that view.
void ViewCB(Widget w, XtPointer data, XtPointer)
{
    if (!XmToggleButtonGetState(w))
        return;
    ReadWinP* self = Self(data);
    for (int type = 0; type < 4; ++type)
        if (self->viewTB[type] == w)
            self->window->SetViewType(type);
}

// Runs just before the quick-save menu is posted, so the folders are listed only when the menu is
// actually opened and only when the existing list is out of date. It passes itself to the host
// along with FolderButtonCB, which the folder items call.
void QuickCascadingCB(Widget, XtPointer data, XtPointer)
{
    ReadWinP* self = Self(data);
    if (!self->quickMenu.NeedsRebuild())
        return;
    ReadHost().FillQuickMenu(self->quickMenu, ReadWinP::FolderButtonCB, QuickCascadingCB, self);
    // The time is set after the fill, so the menu counts as built only once its items are there.
    self->quickMenu.buildTime = std::time(nullptr);
}

}  // namespace

// The menu bar comes first because the builders below fetch the File pulldown and the bar from the
// window. Their order is also the order of the menus on the bar.
void ReadWinP::BuildMenus()
{
    window->AddMenuBar();
    BuildFileMenu();
    BuildReplyMenu();
    BuildOptionsMenu();
    if (window->IsTopLevel())
        window->AddHelpMenu();
}

// Undelete, Delete and Delete-and-Close exist only in a top-level window. In a nested one their
// members stay null, which Insensitive and Sensitive skip; code that uses these widgets directly
// must test them first.
void ReadWinP::BuildFileMenu()
{
    Widget file = window->FilePD();
    bool top = window->IsTopLevel();
    BuildNavigation();
    // BuildSaveMenu puts its items into fileSavePD, so this cascade must be made before it is
    // called; the filter menu below depends on its own cascade in the same way.
    Cascade(file, "fileSaveCB", "fileSavePD", &fileSavePD);
    BuildSaveMenu();
    filePrintPB = Push(file, "filePrintPB", PrintCB, this);
    Cascade(file, "fileFilterCB", "fileFilterPD", &fileFilterPD);
    BuildFilterMenu();
    Separator(file, "fileSep1");
    if (top) {
        fileUndeletePB = Push(file, "fileUndeletePB", UndeleteCB, this);
        fileDeletePB = Push(file, "fileDeletePB", DeleteCB, this);
        fileDelClosePB = Push(file, "fileDelClosePB", DeleteCloseCB, this);
        Separator(file, "fileSep2");
    }
    fileClosePB = Push(file, "fileClosePB", CloseCB, this);
    Insensitive({filePrintPB, fileUndeletePB, fileDeletePB, fileDelClosePB});
}

// Driven by two tables that pair a widget name with its step and the member that receives the
// button. UpdateMenus reads those members, so an item added here needs an entry in its list of
// steps too.
void ReadWinP::BuildNavigation()
{
    struct ItemT {
        const char* name;
        MsgStep step;
        Widget* widget;
    };
    const ItemT next[] = {{"fileNextPB", MsgStep::Next, &fileNextPB},
                          {"fileNextUnreadPB", MsgStep::NextUnread, &fileNextUnreadPB},
                          {"fileNextSenderPB", MsgStep::NextSender, &fileNextSenderPB},
                          {"fileNextSubjectPB", MsgStep::NextSubject, &fileNextSubjectPB}};
    const ItemT prev[] = {{"filePrevPB", MsgStep::Prev, &filePrevPB},
                          {"filePrevUnreadPB", MsgStep::PrevUnread, &filePrevUnreadPB},
                          {"filePrevSenderPB", MsgStep::PrevSender, &filePrevSenderPB},
                          {"filePrevSubjectPB", MsgStep::PrevSubject, &filePrevSubjectPB}};
    Widget file = window->FilePD();
    // A nested window steps through its owner's message parts: one item each.
    bool top = window->IsTopLevel();
    // Both default to the File menu itself. In a nested window no cascades replace them, and each
    // loop stops after its first entry, so only fileNextPB and filePrevPB are set and the other
    // six members stay null.
    Widget nextPD = file, prevPD = file;
    if (top)
        Cascade(file, "fileNextCB", "fileNextPD", &nextPD);
    for (const ItemT& item : next) {
        *item.widget = Push(nextPD, item.name, StepCB, this);
        // The cast to intptr_t matters: XtVaSetValues takes untyped arguments and expects a
        // pointer-sized value for userData, while a bare enum would be passed as an int. StepCB
        // reverses the conversion.
        XtVaSetValues(*item.widget, XmNuserData, static_cast<intptr_t>(item.step), nullptr);
        if (!top)
            break;
    }
    if (top)
        Cascade(file, "filePrevCB", "filePrevPD", &prevPD);
    for (const ItemT& item : prev) {
        *item.widget = Push(prevPD, item.name, StepCB, this);
        XtVaSetValues(*item.widget, XmNuserData, static_cast<intptr_t>(item.step), nullptr);
        if (!top)
            break;
    }
}

void ReadWinP::BuildSaveMenu()
{
    fileSavePB = Push(fileSavePD, "fileSavePB", SaveCB, this);
    // The pulldown is kept in a member because FolderButtonCB compares an item's parent with it to
    // tell recent folders from the others.
    fileSaveRecentCB = Cascade(fileSavePD, "fileSaveRecentCB", "fileSaveRecentPD",
                               &fileSaveRecentPD);
    // The quick menu's pulldown is created empty here; QuickCascadingCB fills it when it is about
    // to open.
    fileSaveQuickCB = Cascade(fileSavePD, "fileSaveQuickCB", "quickPD", &quickMenu.pulldown);
    // The userData points into this object, so quickMenu must stay at the same address for as long
    // as the widget exists; the deleted copy operations of ReadWinP help to keep that so.
    XtVaSetValues(fileSaveQuickCB, XmNuserData, &quickMenu, nullptr);
    XtAddCallback(fileSaveQuickCB, XmNcascadingCallback, QuickCascadingCB, this);
    fileSaveSelPB = Push(fileSavePD, "fileSaveSelPB", SaveSelectedCB, this);
    fileSaveToPB = Push(fileSavePD, "fileSaveToPB", SaveToCB, this);
    fileSaveToFilePB = Push(fileSavePD, "fileSaveToFilePB", SaveToFileCB, this);
    Insensitive({fileSavePB, fileSaveSelPB, fileSaveToPB, fileSaveToFilePB, fileSaveRecentCB,
                 fileSaveQuickCB});
}

void ReadWinP::BuildFilterMenu()
{
    bool top = window->IsTopLevel();
    if (top)
        fileMimePB = Push(fileFilterPD, "fileMimePB", MimeCB, this);
    fileDecryptPB = Push(fileFilterPD, "fileDecryptPB", DecryptCB, this);
    fileAuthPB = Push(fileFilterPD, "fileAuthPB", AuthCB, this);
    if (top)
        fileEditPB = Push(fileFilterPD, "fileEditPB", EditCB, this);
    filePipePB = Push(fileFilterPD, "filePipePB", PipeCB, this);
    // Decrypt, Authenticate and Edit are left sensitive, and UpdateMenus does not touch them
    // either. In a nested window fileMimePB is null and is skipped.
    Insensitive({fileMimePB, filePipePB});
}

void ReadWinP::BuildReplyMenu()
{
    Widget reply = nullptr;
    replyCB = Cascade(window->MenuBar(), "replyCB", "replyPD", &reply);
    const std::pair<const char*, ReplyHow> items[] = {
        {"replyPB", ReplyHow::Reply},       {"replyIncPB", ReplyHow::ReplyInclude},
        {"replyAllPB", ReplyHow::ReplyAll}, {"replyAllIncPB", ReplyHow::ReplyAllInclude},
        {"forwardPB", ReplyHow::Forward},   {"forward822PB", ReplyHow::Forward822},
        {"resendPB", ReplyHow::Resend}};
    for (const auto& item : items) {
        // Sets the four replies apart from the two forwards and the resend below them.
        if (item.second == ReplyHow::Forward)
            Separator(reply, "replySep1");
        Widget button = Push(reply, item.first, ReplyCB, this);
        XtVaSetValues(button, XmNuserData, static_cast<intptr_t>(item.second), nullptr);
    }
    // Greying the cascade is enough: the menu cannot be opened without a message, so its items
    // need no states of their own.
    Insensitive({replyCB});
}

void ReadWinP::BuildOptionsMenu()
{
    Widget options = nullptr;
    Cascade(window->MenuBar(), "optCB", "optPD", &options);
    if (window->IsTopLevel()) {
        Push(options, "optPrefPB", PrefsCB, this);
        Push(options, "optButtPB", ButtonsCB, this);
    }
    optHeadTB = Toggle(options, "optHeadTB", HeadersCB, this);
    optWrapTB = Toggle(options, "optWrapTB", WrapCB, this);
    // The final False asks Motif not to notify, so WrapCB does not run while the window is still
    // being built.
    XmToggleButtonSetState(optWrapTB, ReadPrefs().wrap, False);
    Widget view = nullptr;
    optViewCB = Cascade(options, "optViewCB", "optViewPD", &view);
    XtVaSetValues(view, XmNradioBehavior, True, nullptr);
    // The position in this list is the view type. It must match the indices of viewTB, which
    // ViewCB passes to SetViewType, so a reordering here would change what each toggle does.
    const char* names[] = {"viewFlatTB", "viewOutlineTB", "viewNestedTB", "viewSourceTB"};
    for (int type = 0; type < 4; ++type)
        viewTB[type] = Toggle(view, names[type], ViewCB, this);
    // The container view is reached only through the preference.
    XtUnmanageChild(viewTB[READ_VIEW_CONTAINER]);
    // A view type outside 0 to 3 leaves every toggle off instead of reading past the array. Type
    // 2, for instance, sets viewNestedTB, again without notifying ViewCB.
    if (viewType >= 0 && viewType < 4)
        XmToggleButtonSetState(viewTB[viewType], True, False);
    Insensitive({optViewCB});
}

namespace {

// Each item acts on the icon the popup was last posted for.
void PartItemCB(Widget w, XtPointer data, XtPointer)
{
    ReadWinP* self = Self(data);
    ReadIconC* icon = self->popupIcon;
    // The icon can vanish between posting the popup and choosing an item, for example when the
    // body is filled anew; IconGone then clears the pointer.
    if (!icon)
        return;
    // The items share this callback and are told apart by widget. Save and Print take no argument
    // because they work on popupIcon themselves. Fetch passes neither a file nor a follow-up, so
    // the data goes to a temporary file and the icon is simply deselected when it has arrived.
    if (w == self->mimePUShowPB)
        self->ShowPartGroup(icon);
    else if (w == self->mimePUHidePB)
        self->HidePart(icon);
    else if (w == self->mimePUSavePB)
        self->SavePart();
    else if (w == self->mimePUPrintPB)
        self->PrintPartItem();
    else if (w == self->mimePUFetchPB)
        self->FetchPart(icon, nullptr, nullptr);
}

}  // namespace

// The popup is a child of the body pane's text area, so bodyText must exist before this is called.
// The menu itself is left unmanaged until PostPartMenu, since managing it is what makes it appear.
void ReadWinP::BuildPartMenu()
{
    mimePU = XmCreatePopupMenu(bodyText->TextArea(), XtText("mimePU"), nullptr, 0);
    mimePUShowPB = Push(mimePU, "mimePUShowPB", PartItemCB, this);
    mimePUHidePB = Push(mimePU, "mimePUHidePB", PartItemCB, this);
    mimePUSavePB = Push(mimePU, "mimePUSavePB", PartItemCB, this);
    mimePUPrintPB = Push(mimePU, "mimePUPrintPB", PartItemCB, this);
    mimePUFetchPB = Push(mimePU, "mimePUFetchPB", PartItemCB, this);
    Separator(mimePU, "mimePUSep");
    mimePULabel = XmCreateLabel(mimePU, XtText("mimePULabel"), nullptr, 0);
    XtManageChild(mimePULabel);
}

namespace {

// Motif copies the compound string when the resource is set, so the local one is freed here. A
// null text gives an empty label.
void SetLabel(Widget w, const char* text)
{
    XmString label = LabelText(w, text ? text : "");
    XtVaSetValues(w, XmNlabelString, label, nullptr);
    XmStringFree(label);
}

// The plain key of an RFC 2231 piece: "name" of "name*" and "name*0*".
CharSpanC PlainKey(const MimeParamC& param)
{
    // For "name*0*" the star is at offset 4, so the first four characters, "name", are returned. A
    // key without a star comes back whole.
    const char* star = param.key.Find('*');
    return star ? param.key(0, static_cast<unsigned>(star - param.key.data)) : param.key;
}

// Looks for a decoded entry under the key. The lengths must agree as well, so "name" does not
// match "names".
bool HasDerived(const MimeParamC* list, const CharSpanC& key)
{
    for (; list; list = list->next)
        if (list->derived && list->key.length == key.length && list->key.Equals(key, 0, true))
            return true;
    return false;
}

// Each parameter as the user reads it: a value given in RFC 2231 form
// (name*=utf-8''%C3%9C...) shows decoded, under its plain key, once.
void AppendParams(StringC& text, const MimeParamC* list)
{
    for (const MimeParamC* param = list; param; param = param->next) {
        if (!param->text.data)
            continue;
        // A raw piece is left out only when its decoded form is in the same list. With name*0*,
        // name*1* and a derived name, the two pieces are skipped and the derived entry is shown
        // once; without a derived entry the pieces appear as they came.
        bool piece = !param->derived && param->key.Find('*');
        if (piece && HasDerived(list, PlainKey(*param)))
            continue;
        // The separator goes between entries, never before the first. As text carries over between
        // calls, the external-body parameters continue the list of the type parameters.
        if (text.length)
            text += "\n";
        text += param->text;
    }
}

}  // namespace

// The icon comes first and the window's contents second, the reverse of the Xt callback order.
// Both are void pointers, so the compiler would not notice a swap.
void ReadWinP::PostPartMenuCB(void* callData, void* clientData)
{
    Self(clientData)->PostPartMenu(static_cast<ReadIconC*>(callData));
}

void ReadWinP::TogglePartCB(void* callData, void* clientData)
{
    Self(clientData)->TogglePart(static_cast<ReadIconC*>(callData));
}

// The popup names the part's parameters under its items and opens at the
// click on the icon.
void ReadWinP::PostPartMenu(ReadIconC* icon)
{
    MsgPartC* part = icon->part;
    bool viewing = false;
    // The window's processes are of several kinds, so the cast picks out the viewers. A viewer is
    // matched by the icon's serial number, not by a pointer.
    for (ReadProcC* process : processes) {
        auto* viewer = dynamic_cast<ViewerProcC*>(process);
        viewing = viewing || (viewer && viewer->iconSerial == icon->serial);
    }
    bool fetching = PendingFetch(part) != nullptr;
    bool windowed = icon->textViewer || icon->nestedWin;
    MailcapC* entry = FindMailcapEntry(part);
    // Text, PostScript and whole messages count as printable by themselves; other types need a
    // mailcap entry with a print command.
    bool printable = part->group == GROUP_TEXT || part->kind == CT_APPLICATION_POSTSCRIPT ||
                     part->kind == CT_MESSAGE_RFC822 || (entry && entry->print.length);
    bool remote = part->accessType != ACCESS_INLINE && part->accessType != ACCESS_LOCAL_FILE;
    // While an ftp part is being retrieved and nothing shows it, Show, Hide, Print and Fetch are
    // all grey and only Save remains. Once a viewer or window has the part open, Hide is on and
    // Show is off.
    Sensitive(mimePUShowPB, !viewing && !fetching && !windowed);
    Sensitive(mimePUHidePB, viewing || windowed);
    Sensitive(mimePUPrintPB, !fetching && printable);
    Sensitive(mimePUFetchPB, remote && !fetching && !viewing);
    Sensitive(mimePUSavePB, true);
    SetLabel(mimePUShowPB, icon->showLabel.data);
    SetLabel(mimePUHidePB, icon->hideLabel.data);
    StringC params;
    AppendParams(params, part->typeParams);
    AppendParams(params, part->extParams);
    SetLabel(mimePULabel, params.data);
    // Must be set before the menu appears, as PartItemCB acts on this pointer.
    popupIcon = icon;
    XButtonEvent event = icon->ClickEvent();
    // Positioning has to come before managing, which posts the popup at once; otherwise it would
    // open at its previous place.
    XmMenuPosition(mimePU, &event);
    XtManageChild(mimePU);
}

void ReadWinP::FolderButtonCB(Widget w, XtPointer data, XtPointer)
{
    ReadWinP* self = Self(data);
    XmString label = nullptr;
    // Getting XmNlabelString yields a copy that the caller owns, hence the XmStringFree below; the
    // unparsed text is a separate allocation, released with XtFree once it is in name.
    XtVaGetValues(w, XmNlabelString, &label, nullptr);
    char* text = static_cast<char*>(
        XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    XmStringFree(label);
    StringC name;
    // A recent item's label is used as the folder name unchanged. Elsewhere the item's userData
    // may hold a directory to put in front: "/mail/lists" and the label "work" give
    // "/mail/lists/work". A null or empty directory adds nothing.
    if (XtParent(w) != self->fileSaveRecentPD) {
        char* directory = nullptr;
        XtVaGetValues(w, XmNuserData, &directory, nullptr);
        if (directory && *directory) {
            name = directory;
            name += '/';
        }
    }
    name += text;
    XtFree(text);
    self->SaveToFolder(name.data);
}

// Recomputes the menu states from the current message, so it has to be called again whenever the
// message, its deleted state, the folder selection or the recent folders change. It may run
// without a message: each look into msg is guarded by shown.
void ReadWinC::UpdateMenus()
{
    ReadWinP& p = *contents;
    bool shown = msg != nullptr;
    for (Widget item : {p.replyCB, p.fileSavePB, p.fileSaveToPB, p.fileSaveToFilePB,
                        p.fileSaveQuickCB, p.filePrintPB, p.filePipePB, p.optViewCB})
        Sensitive(item, shown);
    Sensitive(p.fileSaveSelPB, shown && ReadHost().FoldersSelected());
    Sensitive(p.fileSaveRecentCB, shown && GeneralPrefs().RecentFolders().Size() > 0);
    bool deleted = shown && msg->IsDeleted();
    // A message without a folder counts as not writable, so it can be neither deleted nor
    // undeleted from here.
    bool writable = shown && msg->Folder() && msg->Folder()->writable;
    if (topLevel) {
        Sensitive(p.fileMimePB, shown && !deleted && msg->IsSun());
        // Undelete and Delete are never on together, and in a read-only folder both are off
        // whether or not the message is deleted.
        Sensitive(p.fileUndeletePB, deleted && writable);
        Sensitive(p.fileDeletePB, shown && !deleted && writable);
        Sensitive(p.fileDelClosePB, shown && !deleted && writable);
        const std::pair<Widget, MsgStep> steps[] = {{p.fileNextPB, MsgStep::Next},
                                                    {p.fileNextUnreadPB, MsgStep::NextUnread},
                                                    {p.fileNextSenderPB, MsgStep::NextSender},
                                                    {p.fileNextSubjectPB, MsgStep::NextSubject},
                                                    {p.filePrevPB, MsgStep::Prev},
                                                    {p.filePrevUnreadPB, MsgStep::PrevUnread},
                                                    {p.filePrevSenderPB, MsgStep::PrevSender},
                                                    {p.filePrevSubjectPB, MsgStep::PrevSubject}};
        // The host is asked for the message each step would lead to, and an item without a target
        // is greyed, such as Next on the last message. The test of shown comes first so that
        // StepMsg is not called with a null message.
        for (const auto& step : steps)
            Sensitive(step.first, shown && ReadHost().StepMsg(msg, step.second) != nullptr);
    } else {
        // A nested window has no steps through a folder; its owner's contents say whether another
        // message part lies before or after the one shown here. This branch therefore needs a
        // valid owner.
        ReadWinP* ownerParts = owner->Contents();
        Sensitive(p.fileNextPB, ownerParts->NestedNeighbour(this, true) != nullptr);
        Sensitive(p.filePrevPB, ownerParts->NestedNeighbour(this, false) != nullptr);
    }
    buttonBar->UpdateSensitivity();
}
