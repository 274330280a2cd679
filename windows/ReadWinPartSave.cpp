// Saving one part of a reading window's message to a file the user names
// in the window's "savePartWin" chooser, and printing a part.
// The message classes come before X's headers, whose macros (None, Status)
// would meet their names.
#include "foundation/FileUtils.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/MsgC.h"
#include "mailstore/ReplaceFile.h"
#include "windows/ReadWinP.h"

#include "content/Mailcap.h"
#include "content/MailcapC.h"
#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/MsgPartC.h"
#include "foundation/StringListC.h"
#include "foundation/Trace.h"
#include "proc/ForkIt.h"
#include "shell/ModalQuery.h"
#include "shell/XtText.h"
#include "prefs/GeneralPrefC.h"
#include "toolkit/FileChooserWinC.h"
#include "toolkit/QueryDialog.h"
#include "windows/PrintProcC.h"
#include "windows/ReadIconC.h"
#include "windows/ReadWinC.h"

#include <Xm/MessageB.h>
#include <Xm/TextF.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// A name from the message becomes one file name in the chooser's
// directory: its last path component without control bytes, and "_" before
// a leading "." so that no hidden file (".profile") is offered.
StringC SafeSaveName(const CharSpanC& value)
{
    // An empty result means no usable name, and DefaultSaveName then tries its next place. For
    // example "../../.profile" is cleared at each slash, ends as ".profile" and comes back as
    // "_.profile".
    StringC name;
    for (unsigned i = 0; i < value.length; ++i) {
        // Without the unsigned cast, bytes from 0x80 up could compare as negative where char is
        // signed, and UTF-8 letters would be dropped as control bytes.
        unsigned char c = static_cast<unsigned char>(value.data[i]);
        if (c == '/' || c == '\\')
            name = "";
        else if (c >= 0x20 && c != 0x7f)
            name += static_cast<char>(c);
    }
    if (name.length && name.data[0] == '.')
        name = "_" + name;
    return name;
}

// The first usable name of the chain of places the part may give one.
StringC DefaultSaveName(const MsgPartC* part)
{
    const std::pair<const MimeParamC*, const char*> places[] = {
        {part->dispositionParams, "filename"},
        {part->dispositionParams, "name"},
        {part->extParams, "name"},
        {part->typeParams, "name"},
        {part->extParams, "name"},
        {part->dispositionParams, "name"}};
    for (const auto& place : places) {
        MimeParamC* param = MsgPartC::FindParam(CharSpanC(place.second),
                                                const_cast<MimeParamC*>(place.first));
        if (!param)
            continue;
        StringC name = SafeSaveName(param->value);
        // A value such as "dir/" cleans to nothing, so the search goes on instead of offering an
        // empty name.
        if (name.length)
            return name;
    }
    return StringC();
}

// The chooser's OK hands over a list of names. It is set to single selection, so the first name is
// the whole choice, and an empty list is ignored.
void SavePartOkCB(void* callData, void* clientData)
{
    auto* self = static_cast<ReadWinP*>(clientData);
    auto* names = static_cast<StringListC*>(callData);
    if (names && names->Size() > 0)
        self->SaveChosen(*(*names)[0]);
}

// Marks a retrieved file as the user's: the part never deletes it.
void KeepUserFile(ReadIconC* icon, ReadWinP*)
{
    // FetchPart wrote straight into the file the user chose. With the flag left on, that file
    // could be deleted as if it were the part's own temporary data.
    icon->part->deleteDataFile = false;
    icon->Deselect();
}

// Runs once the fetch is done, with the data at hand. The deselect undoes the Select that
// PrintPartItem made before fetching.
void PrintFetched(ReadIconC* icon, ReadWinP* contents)
{
    contents->PrintPart(icon);
    icon->Deselect();
}

// With an item size of 1, fwrite returns a byte count that can be compared with the length.
// Success means only that stdio took the bytes; closing the stream can still fail.
bool WriteAll(FILE* out, const StringC& data)
{
    return data.length == 0 || std::fwrite(data.data, 1, data.length, out) == data.length;
}

}  // namespace

// Whether a part that needs retrieval may be retrieved (remote bodies) or
// used (local files); the caller continues with it when true.
bool ReadWinP::ReadyToUse(ReadIconC* icon, bool& retrieve)
{
    MsgPartC* part = icon->part;
    retrieve = false;
    if (!part->NeedsFetch())
        return true;
    // Agreement to a local file returns true with retrieve still false, so callers take their
    // direct path and fetch nothing.
    if (part->accessType == ACCESS_LOCAL_FILE)
        return ConfirmLocalFile(part);
    retrieve = AskRetrieve(part, "getString");
    return retrieve;
}

// Consent is asked before the chooser opens. The method returns while the chooser is still up, and
// SaveChosen finishes the work when a name is accepted.
void ReadWinP::SavePart()
{
    window->Message(" ");
    ReadIconC* icon = popupIcon;
    bool retrieve = false;
    if (!icon || !ReadyToUse(icon, retrieve))
        return;
    // The chooser answers later, when the icon may be gone. Keeping its serial instead of a
    // pointer lets IconOf answer null in that case.
    savePartRetrieve = retrieve;
    savePartIcon = icon->serial;
    // Built at the first save and kept, so its settings and the OK callback are applied once.
    if (!savePartWin) {
        window->BusyCursor(true);
        savePartWin = std::make_unique<FileChooserWinC>(window->Shell(), "savePartWin");
        savePartWin->SingleSelect(true);
        savePartWin->HideList();
        savePartWin->SetDirectory(".");
        savePartWin->SetDefaultDir(".");
        savePartWin->ShowDirsInFileList(false);
        savePartWin->ShowFilesInFileList(true);
        savePartWin->HideImapField();
        savePartWin->AddOkCallback(SavePartOkCB, this);
        window->BusyCursor(false);
    }
    savePartWin->Show(window->Shell());
    savePartWin->SuggestName(DefaultSaveName(icon->part));
}

void ReadWinP::SaveChosen(const StringC& file)
{
    ReadIconC* icon = IconOf(savePartIcon);
    int answer = OverwriteQuery(file, savePartWin->Shell());
    if (answer == QUERY_NO) {
        Trace(1, "Didn't want to overwrite");
        // No refuses just this file name, so the chooser is told that its choice was not accepted.
        // Cancel, or an icon that has gone, ends the save below.
        savePartWin->SetAccepted(false);
        return;
    }
    if (answer != QUERY_OK || !icon) {
        Trace(1, "Operation cancelled");
        return;
    }
    // NeedsFetch is asked again because the part may have been retrieved while the chooser was
    // open. Its data is then simply copied to the file.
    if (savePartRetrieve && icon->part->NeedsFetch()) {
        icon->Select();
        FetchPart(icon, file.data, KeepUserFile, true);
    } else {
        SavePartToFile(icon, file);
    }
}

// A file that exists is replaced whole through the one safe replacement,
// so a failed write never leaves it half old and half new.
bool ReadWinP::SavePartToFile(ReadIconC* icon, const StringC& file)
{
    window->BusyCursor(true);
    StringC data;
    bool ok = icon->part->GetData(data);
    int error = 0;
    struct stat info;
    if (ok && stat(file.data, &info) == 0) {
        ReplaceResultT result = ReplaceFile(file, data.length,
                                            [&data](FILE* out) { return WriteAll(out, data); });
        // A failure at the SyncDirectory stage still counts as saved, so the user gets the success
        // message and no error.
        ok = result.ok || result.stage == ReplaceStage::SyncDirectory;
        error = result.error;
    } else if (ok) {
        if (!MakeFile(file, MissingDirs::Refuse)) {
            // This early return skips the end of the method, so it must turn the busy cursor off
            // itself.
            window->BusyCursor(false);
            return false;
        }
        FILE* out = OpenRegularStream(file.data, "w");
        ok = out && WriteAll(out, data);
        // Taken before fclose, which could overwrite errno with a result of its own.
        error = errno;
        // fclose flushes what stdio still holds, so a full disk may show up only here. The test of
        // ok keeps an earlier write error from being replaced.
        if (out && std::fclose(out) != 0 && ok) {
            ok = false;
            error = errno;
        }
    }
    if (ok) {
        StringC text("Part ");
        text += icon->part->partNumber;
        text += " saved to file: ";
        text += file;
        // Data that could not be read leaves error at 0. No popup is shown from here then, and the
        // caller just gets false.
        window->Message(text.data);
    } else if (error) {
        StringC text("Could not save to file: ");
        text += file;
        text += ".\n";
        text += std::strerror(error);
        window->PopupMessage(text.data, XmDIALOG_ERROR);
    }
    window->BusyCursor(false);
    return ok;
}

// Follows the same consent path as SavePart. A remote body is fetched first with PrintFetched as
// its continuation, anything else goes to PrintPart directly.
void ReadWinP::PrintPartItem()
{
    window->Message(" ");
    ReadIconC* icon = popupIcon;
    bool retrieve = false;
    if (!icon || !ReadyToUse(icon, retrieve))
        return;
    if (retrieve) {
        icon->Select();
        FetchPart(icon, nullptr, PrintFetched, true);
    } else {
        PrintPart(icon);
    }
}

void ReadWinP::PrintPart(ReadIconC* icon)
{
    MsgPartC* part = icon->part;
    if (!part->CreateDataFile())
        return;
    if (part->accessType == ACCESS_LOCAL_FILE && !CheckReadable(part->dataFile))
        return;
    MailcapC* entry = FindMailcapEntry(part);
    // An entry without a print command is dropped here, so both the file name and the command
    // below follow the general print preference.
    if (entry && !entry->print.length)
        entry = nullptr;
    StringC file;
    if (!part->CreateDataFile(entry, file))
        return;
    StringC command = entry ? entry->print : GeneralPrefs().printCommand;
    auto* record = new PrintProcC;
    record->over = window->Shell();
    record->partNumber = part->partNumber;
    // The expansion may fill in record->secret, which then goes to ForkIt and ForkItReport along
    // with the command.
    record->command = ExpandPartCommand(command, part, file, &record->secret);
    if (!record->command.length) {
        delete record;
        return;
    }
    // Once the child runs, the record belongs to PrintDone. It may be deleted here only on the
    // paths where no process was started.
    CallbackEntryC done(PrintProcC::PrintDone, record);
    int pid = ForkIt(record->command.data, &done, record->secret);
    if (pid <= 0) {
        StringC text("Could not print part ");
        text += part->partNumber;
        text += "\n";
        text += ForkItReport(record->command.data, pid, pid, record->secret);
        window->PopupMessage(text.data, XmDIALOG_ERROR);
        delete record;
        return;
    }
    // Unlike a viewer's record, this one is not given to AddProcess, so KillProcesses does not
    // stop a print command.
    record->pid = pid;
    StringC text("Part ");
    text += part->partNumber;
    text += " sent to printer.";
    window->Message(text.data);
}
