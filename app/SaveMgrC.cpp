// Before X's headers, which define names the messages use.
#include "mailstore/MsgC.h"

#include "app/SaveMgrC.h"

#include "app/MsgItemC.h"
#include "toolkit/QueryDialog.h"
#include "content/AddressC.h"
#include "foundation/MessageReporterC.h"
#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/MsgListHostC.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/StoreAppHostC.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/SaveRulePrefC.h"

#include <cerrno>
#include <string>

SaveMgrC::SaveMgrC() : defFolderName(GeneralPrefs().ExpandedSaveFile())
{
}

SaveMgrC::~SaveMgrC() = default;

// ---- The default folder.

void SaveMgrC::SetDefaultFolder(MsgC* message)
{
    const GeneralPrefC& prefs = GeneralPrefs();
    int type = message ? prefs.saveType : SAVE_BY_FOLDER;
    // This test also keeps a null message from being used, so SAVE_BY_FOLDER must sort below
    // SAVE_BY_PATTERN and the other pattern types above it. A matching rule wins and its folder
    // name is expanded. Without a match, each pattern type falls back to its plain partner, as
    // SAVE_BY_PATTERN_USER does to SAVE_BY_USER.
    if (type >= SAVE_BY_PATTERN) {
        if (const StringC* rule = message->MatchRule(SaveRulePrefs().rules)) {
            defFolderName = *rule;
            StoreSettings().ExpandFolderName(defFolderName, prefs.ExpandedSaveDirectory().data);
            return;
        }
        type = type == SAVE_BY_PATTERN        ? SAVE_BY_FOLDER
               : type == SAVE_BY_PATTERN_USER ? SAVE_BY_USER
                                              : SAVE_BY_ADDRESS;
    }
    // A message without a sender, or with an empty address, ends up with the general save file
    // below, whatever the type.
    AddressC* from = message ? message->From() : nullptr;
    if (type != SAVE_BY_FOLDER && from && from->address.length > 0) {
        // The sender is outside text: one file name, joined after the
        // directory's expansion so that nothing expands it.
        defFolderName = prefs.ExpandedSaveDirectory();
        defFolderName += "/";
        defFolderName += SafeFolderNamePart(type == SAVE_BY_USER ? from->mailbox : from->address);
        return;
    }
    defFolderName = prefs.ExpandedSaveFile();
}

// ---- Saving.

static void Begin(bool deferBox)
{
    // Each Begin needs an End with the same deferBox, or the busy cursor and the deferred refresh
    // would stay on.
    StoreAppHost().BusyCursor(true);
    if (deferBox)
        MsgListHost().DeferMsgBoxRefresh(true);
}

static void End(bool deferBox, const StringC& report)
{
    StoreAppHost().Broadcast(report.data);
    if (deferBox)
        MsgListHost().DeferMsgBoxRefresh(false);
    StoreAppHost().UpdateTitle();
    StoreAppHost().BusyCursor(false);
}

// A message with no row, no folder or an inactive folder does not call for deferring the message
// box's refresh.
static bool InShownFolder(MsgC* message)
{
    return message->Item() && message->Folder() && message->Folder()->active;
}

static StringC SingleReport(MsgC* message, bool saved, const StringC& target, bool removed)
{
    StringC report = "Message ";
    report += std::to_string(message->Number()).c_str();
    if (!saved)
        report += " NOT saved.";
    else if (removed)
        report += " saved to " + target + " and deleted.";
    else
        report += " saved to " + target;
    return report;
}

// deferBox is worked out once, before the save, because Begin and End need the same value and a
// delete may change what InShownFolder looks at. The message is deleted only after AddMsg reports
// success, so a failed save leaves it where it was.
void SaveMgrC::SaveMsg(MsgC* message, FolderC* folder, bool remove)
{
    bool deferBox = InShownFolder(message);
    Begin(deferBox);
    bool saved = folder->AddMsg(message);
    if (saved) {
        message->SetSaved();
        GeneralPrefs().AddRecentFolder(folder->name);
        if (remove)
            MsgListHost().DeleteMsg(message);
    }
    End(deferBox, SingleReport(message, saved, folder->label, saved && remove));
}

// Keeps the order of SaveMsg, with the delete only after a successful append, but a plain file
// does not join the recent folders.
void SaveMgrC::SaveMsgToFile(MsgC* message, const StringC& file, bool remove, bool withHeaders,
                             bool allHeaders)
{
    bool deferBox = InShownFolder(message);
    Begin(deferBox);
    bool saved = message->AppendToFile(file.data, withHeaders, allHeaders, false, false, false);
    if (saved) {
        message->SetSaved();
        if (remove)
            MsgListHost().DeleteMsg(message);
    }
    End(deferBox, SingleReport(message, saved, file, saved && remove));
}

// One failure does not stop the rest: that row is left out of saved and the loop goes on. Callers
// delete from saved, not from rows, which spares the messages that were not saved.
template <typename AddFn>
void SaveMgrC::SaveRows(VItemListC& rows, VItemListC& saved, AddFn add)
{
    for (unsigned i = 0; i < rows.Size(); ++i) {
        MsgItemC* row = static_cast<MsgItemC*>(rows[i]);
        if (add(row->Msg())) {
            row->Msg()->SetSaved();
            saved.Add(row);
        }
    }
}

// Ends in End(true), so the caller must have called Begin(true). With messages 3 and 5 saved to
// work and removed, the line reads "Messages 3, 5 saved to work and deleted."
void SaveMgrC::ReportRows(const VItemListC& saved, const StringC& target, bool removed)
{
    StringC report;
    if (saved.Size() == 0) {
        report = "NO messages saved";
    } else {
        report = saved.Size() > 1 ? "Messages " : "Message ";
        for (unsigned i = 0; i < saved.Size(); ++i) {
            if (i > 0)
                report += ", ";
            report += std::to_string(static_cast<MsgItemC*>(saved[i])->Msg()->Number()).c_str();
        }
        report += " saved to " + target;
        if (removed)
            report += " and deleted.";
    }
    End(true, report);
}

// The delete is one call after the loop, so the list is not changed while SaveRows walks it. With
// nothing saved, the recent folders stay as they are.
void SaveMgrC::SaveMsgs(VItemListC& rows, FolderC* folder, bool remove)
{
    Begin(true);
    VItemListC saved;
    SaveRows(rows, saved, [folder](MsgC* message) { return folder->AddMsg(message); });
    if (saved.Size() > 0) {
        GeneralPrefs().AddRecentFolder(folder->name);
        if (remove)
            MsgListHost().DeleteMsgs(saved);
    }
    ReportRows(saved, folder->label, remove && saved.Size() > 0);
}

void SaveMgrC::SaveMsgsToFile(VItemListC& rows, const StringC& file, bool remove, bool withHeaders,
                              bool allHeaders)
{
    Begin(true);
    VItemListC saved;
    // Between messages of one file, a blank line keeps them apart.
    SaveRows(rows, saved, [&](MsgC* message) {
        return message->AppendToFile(file.data, withHeaders, allHeaders, false, true, false);
    });
    if (saved.Size() > 0 && remove)
        MsgListHost().DeleteMsgs(saved);
    ReportRows(saved, file, remove && saved.Size() > 0);
}

// The folder of that name, made when missing; null after the error dialog.
static FolderC* FolderToSaveTo(const StringC& name)
{
    // Cleared so that an error left by some earlier call is not given as the reason. The value is
    // copied right after the failure, before building the text can change it.
    errno = 0;
    FolderC* folder = FolderPrefs().GetFolder(name, true);
    if (!folder) {
        int error = errno;
        StringC text = "Could not create folder: " + name + ".\n";
        if (error)
            text += SystemErrorText(error);
        ReportMessage(text.data, ERROR_MESSAGE);
    }
    return folder;
}

// When the folder cannot be had, the error dialog is the whole outcome: the message is neither
// marked nor deleted.
void SaveMgrC::SaveMsgToFolder(MsgC* message, const StringC& name, bool remove)
{
    if (FolderC* folder = FolderToSaveTo(name))
        SaveMsg(message, folder, remove);
}

void SaveMgrC::SaveMsgsToFolder(VItemListC& rows, const StringC& name, bool remove)
{
    if (FolderC* folder = FolderToSaveTo(name))
        SaveMsgs(rows, folder, remove);
}

// ---- The existing-file question.

int SaveMgrC::QueryFileExists(const StringC& file)
{
    // The dialog is made for the first question and used again. It is given the address of
    // fileQueryAnswer, which is therefore a field and not a local variable.
    if (!fileQueryWin)
        fileQueryWin = MakeQueryDialog("saveToFileQueryWin", &fileQueryAnswer, "replacePB");
    return AskQuery(fileQueryWin, &fileQueryAnswer,
                    QueryMessage(fileQueryWin, "$FILE exists.", file), nullptr);
}
