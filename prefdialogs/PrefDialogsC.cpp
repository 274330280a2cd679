/*
 * Turns a request for a preference dialog or button-bar editor into a window on the screen,
 * building it at the first request and reusing it afterwards. Two maps keyed by the request own
 * what was built; the show methods fill them and the lookups only read them. The constructor takes
 * the global host slot and the destructor gives it back to the earlier host, so nested objects of
 * this class must go in the reverse order of their making. Dialogs such as the reading one keep a
 * reference to their record, so the records must outlive them.
 */
#include "prefdialogs/PrefDialogsC.h"

#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgListHostC.h"
#include "prefs/AlertPrefC.h"
#include "prefs/AliasPrefC.h"
#include "prefs/AutoFilePrefC.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/FontPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/HeadPrefC.h"
#include "prefs/IconPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReadPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SaveRulePrefC.h"
#include "prefs/SendPrefC.h"
#include "prefs/SigPrefC.h"
#include "prefs/SortPrefC.h"
#include "prefs/SummaryPrefC.h"
#include "prefdialogs/AliasWinC.h"
#include "prefdialogs/ButtonPrefWinC.h"
#include "prefdialogs/ConfirmWinC.h"
#include "prefdialogs/FolderPrefWinC.h"
#include "prefdialogs/FontPrefWinC.h"
#include "prefdialogs/GeneralPrefWinC.h"
#include "prefdialogs/HeadPrefWinC.h"
#include "prefdialogs/MailPrefWinC.h"
#include "prefdialogs/MainWinPrefHostC.h"
#include "prefdialogs/ReadButtonWinC.h"
#include "prefdialogs/ReadPrefWinC.h"
#include "prefdialogs/ReplyPrefWinC.h"
#include "prefdialogs/RuleWinC.h"
#include "prefdialogs/SendButtonWinC.h"
#include "prefdialogs/SendPrefWinC.h"
#include "prefdialogs/SigPrefWinC.h"
#include "prefdialogs/SortWinC.h"
#include "prefdialogs/SummaryPrefWinC.h"

// The installing call sits in the initializer because its result is the host that the destructor
// has to restore. previous is declared after the two maps, so both are already constructed when
// this object becomes reachable through the slot.
PrefDialogsC::PrefDialogsC() : previous(SetPrefDialogHost(this))
{
}

PrefDialogsC::~PrefDialogsC()
{
    // Runs before the maps are destroyed, so a request made while the dialogs are being torn down
    // no longer arrives here.
    SetPrefDialogHost(previous);
}

// Pairs each request with a dialog class and the record it edits. The two alias requests share
// class and record and differ only in the list passed last; the four rule requests share RuleWinC
// and differ only in the record.
std::unique_ptr<VekDialogC> PrefDialogsC::Make(PrefDialog dialog, Widget parent)
{
    switch (dialog) {
    case PrefDialog::Confirm:
        return std::make_unique<ConfirmWinC>(parent, ConfirmPrefs());
    case PrefDialog::PersonalAliases:
        return std::make_unique<AliasWinC>(parent, AliasPrefs(), AliasPrefs().personalAliases);
    case PrefDialog::GroupAliases:
        return std::make_unique<AliasWinC>(parent, AliasPrefs(), AliasPrefs().groupAliases);
    case PrefDialog::Alert:
        return std::make_unique<RuleWinC>(parent, AlertPrefs());
    case PrefDialog::AutoFile:
        return std::make_unique<RuleWinC>(parent, AutoFilePrefs());
    case PrefDialog::Icon:
        return std::make_unique<RuleWinC>(parent, IconPrefs());
    case PrefDialog::SaveRule:
        return std::make_unique<RuleWinC>(parent, SaveRulePrefs());
    case PrefDialog::Sort:
        return std::make_unique<SortWinC>(parent, SortPrefs());
    case PrefDialog::General:
        return std::make_unique<GeneralPrefWinC>(parent, GeneralPrefs());
    case PrefDialog::Font:
        return std::make_unique<FontPrefWinC>(parent, FontPrefs());
    case PrefDialog::Read:
        return std::make_unique<ReadPrefWinC>(parent, ReadPrefs());
    case PrefDialog::Reply:
        return std::make_unique<ReplyPrefWinC>(parent, ReplyPrefs());
    case PrefDialog::Folder:
        return std::make_unique<FolderPrefWinC>(parent, FolderPrefs());
    case PrefDialog::Summary:
        return std::make_unique<SummaryPrefWinC>(parent, SummaryPrefs());
    case PrefDialog::Header:
        return std::make_unique<HeadPrefWinC>(parent, HeadPrefs());
    case PrefDialog::Signature:
        return std::make_unique<SigPrefWinC>(parent, SigPrefs());
    // The composition and mail sending dialogs.
    case PrefDialog::Send:
        return std::make_unique<SendPrefWinC>(parent, SendPrefs());
    case PrefDialog::Mail:
        return std::make_unique<MailPrefWinC>(parent, MailPrefs());
    default:
        return nullptr;
    }
}

void PrefDialogsC::ShowPrefDialog(PrefDialog dialog, Widget parent)
{
    // The index operator adds an empty entry for a first request, and the reference lets the new
    // dialog go straight into the map. If Make returns null the entry stays empty, so Dialog still
    // answers null and the next request tries again.
    std::unique_ptr<VekDialogC>& made = dialogs[dialog];
    if (!made)
        made = Make(dialog, parent);
    if (!made)
        return;
    // The static casts rely on Make having built exactly that class for the same key, so a pairing
    // changed there must be changed here too. The parent passed on is the present caller, not the
    // one the dialog was built over: opened from window A and later from B, the reading dialog
    // loads B's sizes the second time.
    if (dialog == PrefDialog::Sort)
        static_cast<SortWinC*>(made.get())->ShowFor(CurrentSortMgr());
    else if (dialog == PrefDialog::Read)
        static_cast<ReadPrefWinC*>(made.get())->Show(parent);  // over the caller, with its sizes
    else if (dialog == PrefDialog::Reply)
        static_cast<ReplyPrefWinC*>(made.get())->Show(parent);
    else if (dialog == PrefDialog::Signature)
        static_cast<SigPrefWinC*>(made.get())->Show(parent);  // the caller's add-signature switch
    // Over the caller, with its switches.
    else if (dialog == PrefDialog::Send)
        static_cast<SendPrefWinC*>(made.get())->Show(parent);
    else if (dialog == PrefDialog::Mail)
        static_cast<MailPrefWinC*>(made.get())->Show(parent);
    else
        made->Show();
}

// The order of the folder on show, else the main window's default one.
SortMgrC* PrefDialogsC::CurrentSortMgr()
{
    // Asked anew at each request, so the one sort dialog that is kept follows a change of folder.
    FolderC* current = MainWinPrefHost().CurrentFolder();
    return current ? current->SortMgr() : MsgListHost().DefaultSortMgr();
}

VekDialogC* PrefDialogsC::Dialog(PrefDialog dialog) const
{
    // find is used because indexing would add an entry, which a const lookup cannot do.
    auto found = dialogs.find(dialog);
    return found == dialogs.end() ? nullptr : found->second.get();
}

static std::unique_ptr<ButtonWinC> MakeButtonEditor(ButtonBarKind kind, Widget parent,
                                                    ButtonBarC* bar)
{
    switch (kind) {
    case ButtonBarKind::Main:
        return std::make_unique<ButtonPrefWinC>(parent, bar, ButtonPrefs());
    case ButtonBarKind::Reading:
        return std::make_unique<ReadButtonWinC>(parent, bar, ReadButtonPrefs());
    case ButtonBarKind::Compose:
        return std::make_unique<SendButtonWinC>(parent, bar, SendButtonPrefs());
    }
    return nullptr;
}

void PrefDialogsC::ShowButtonEditor(ButtonBarKind kind, Widget parent, ButtonBarC* bar)
{
    // Tested before the map is touched, so a null bar leaves no empty entry behind.
    if (!bar)
        return;
    // One editor serves all bars of a kind. With two reading windows, the first request builds the
    // editor around bar 1 and the second only adds bar 2. AddWindow also runs when a bar already
    // handed over asks again.
    std::unique_ptr<ButtonWinC>& editor = buttonEditors[kind];
    if (!editor)
        editor = MakeButtonEditor(kind, parent, bar);
    else
        editor->AddWindow(bar);
    editor->Show();
}

ButtonWinC* PrefDialogsC::ButtonEditor(ButtonBarKind kind) const
{
    auto found = buttonEditors.find(kind);
    return found == buttonEditors.end() ? nullptr : found->second.get();
}
