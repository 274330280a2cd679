// The file chooser's reading: setting the directory, listing a local
// directory or an IMAP server's mailboxes, and the filter.
#include "toolkit/FileChooserWinC.h"

#include "foundation/FileUtils.h"
#include "foundation/MessageReporterC.h"
#include "foundation/Trace.h"
#include "shell/WidgetColors.h"
#include "shell/XtText.h"
#include "mailstore/FolderPaths.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/ShellExpand.h"
#include "toolkit/FileNameCompleterC.h"
#include "toolkit/GlobToRegex.h"

#include <Xm/List.h>
#include <Xm/TextF.h>

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

// Moves the chooser to a directory, reads its names from the local disk or an IMAP server, and
// shows them in the two lists. ChangeDirectory settles currentDir and, if the browser is shown,
// Reread fills fileNames and dirNames, lets the callbacks see them, and then sorts and filters.
// The lists on the screen follow dirNames and filteredNames entry by entry, because the click
// callbacks turn a row's position into an index. A new filter alone needs no new reading.
static const char* Text(const StringC& s)
{
    return s.data ? s.data : "";
}

static StringC FieldText(Widget field)
{
    char* value = XmTextFieldGetString(field);
    StringC text(value ? value : "");
    XtFree(value);
    return text;
}

// A typed path as one name (its blanks kept), expanded when asked, and
// resolved.
StringC FileChooserWinC::Resolved(const StringC& typed, bool expand) const
{
    StringC path = typed;
    if (expand) {
        StringListC names;
        names.AllowDuplicates(true);
        ShellExpandName(typed, names);
        // Only the first name of an expansion is used; when there is none, the path stays as
        // typed.
        if (names.Size() > 0)
            path = *names[0];
        Trace(1, "Shell expanded name is \"%s\"", Text(path));
    }
    path = ResolvePath(path);
    Trace(1, "Full pathname is \"%s\"", Text(path));
    return path;
}

void FileChooserWinC::SetDirectory(const StringC& path)
{
    ChangeDirectory(path, true);
}

// Directories picked from the list are names, not patterns: they are
// resolved but never expanded.
void FileChooserWinC::ChangeDirectory(const StringC& path, bool expand)
{
    Trace(1, "Setting directory to \"%s\"", Text(path));
    if (ImapChosen()) {
        currentDir = path;
    } else {
        StringC resolved = Resolved(path, expand);
        // A path that is no directory leaves currentDir and the lists as they were, without a
        // message; EnterDirectory makes the same test beforehand in order to tell the user.
        if (!IsDir(Text(resolved)))
            return;
        // One closing slash is cut, as names are later joined on with "/": "/home/" becomes
        // "/home", while "/" alone is kept by the length test.
        if (resolved.length > 1 && resolved.EndsWith(CharSpanC("/"), resolved.length - 1))
            resolved.CutTail(1);
        currentDir = resolved.length > 0 ? resolved : StringC(".");
    }
    Trace(1, "Final name is \"%s\"", Text(currentDir));
    XmTextFieldSetString(dirNameTF, XtText(Text(currentDir)));
    XmTextFieldShowPosition(dirNameTF, XmTextFieldGetLastPosition(dirNameTF));
    if (browserShown)
        Reread();
}

void FileChooserWinC::Reread()
{
    BusyCursor(true);
    if (ImapChosen())
        ReadImapDirectory();
    else
        ReadDirectory();
    Message("Sorting names...");
    // The callbacks run before either list is shown, so whatever they change in the names is
    // sorted, filtered and displayed too.
    CallCallbacks(namesCalls, &fileNames);
    CallCallbacks(namesCalls, &dirNames);
    ShowDirNames();
    Message("Applying filter...");
    ApplyFilter();
    TakeSelectionText();
    Message(" ");
    BusyCursor(false);
}

static void ReplaceListItems(Widget list, Widget shell, const StringListC& names)
{
    Boolean resize = False;
    XtVaGetValues(shell, XmNallowShellResize, &resize, nullptr);
    // Held off while the items change, so that the window does not resize with the list; the
    // earlier setting is put back at the end.
    XtVaSetValues(shell, XmNallowShellResize, False, nullptr);
    std::vector<XmString> items;
    for (unsigned i = 0; i < names.Size(); i++)
        items.push_back(XmStringCreateLocalized(XtText(Text(*names[i]))));
    XmListDeleteAllItems(list);
    // Position 0 appends at the end. Motif's list copies the strings, so they are freed right
    // after.
    if (!items.empty())
        XmListAddItems(list, items.data(), static_cast<int>(items.size()), 0);
    for (XmString item : items)
        XmStringFree(item);
    XtVaSetValues(shell, XmNallowShellResize, resize, nullptr);
}

void FileChooserWinC::ShowDirNames()
{
    // Sorts dirNames itself and not a copy, since DirOpenCB takes the clicked row's position as an
    // index into it.
    dirNames.Sort();
    ReplaceListItems(dirList, shell, dirNames);
}

void FileChooserWinC::ReadDirectory()
{
    // Emptied before the directory is opened, so that after a failure no names of the previous one
    // remain.
    dirNames.RemoveAll();
    fileNames.RemoveAll();
    DIR* dir = opendir(Text(currentDir));
    if (!dir) {
        PopupMessage(("Cannot read directory: " + currentDir).data, ERROR_MESSAGE);
        return;
    }
    int count = 0;
    for (dirent* entry; (entry = readdir(dir)) != nullptr; count++) {
        if (count % 10 == 0)
            Message((StringC("Reading files: ") + count).data);
        StringC name(entry->d_name);
        if (name.Equals(CharSpanC(".")))
            continue;
        // The parent entry goes only into the directory list, even with showDirs, where other
        // directories also appear among the files with a slash after them.
        if (name.Equals(CharSpanC(".."))) {
            dirNames.Append(name);
        } else if (IsDir((currentDir + "/" + name).data)) {
            dirNames.Append(name);
            if (showDirs)
                fileNames.Append(name + "/");
        } else if (showFiles) {
            fileNames.Append(name);
        }
    }
    Message(" ");
    closedir(dir);
    struct stat info;
    // The directory's own modification time, or the present time when it cannot be had.
    dirTime = stat(Text(currentDir), &info) == 0 ? info.st_mtime : std::time(nullptr);
}

// The trimmed server field; empty: the field is marked and the user told.
bool FileChooserWinC::ServerText(StringC& server)
{
    server = FieldText(imapTF);
    server.Trim();
    if (server.length > 0)
        return true;
    SetInvalidColors(imapTF, true, true);
    PopupMessage(FileNameCompleterC::NoServer, ERROR_MESSAGE);
    return false;
}

void FileChooserWinC::ReadImapDirectory()
{
    dirNames.RemoveAll();
    fileNames.RemoveAll();
    StringC server;
    if (!ServerText(server))
        return;
    ImapServerC* connection = FindImapServer(server);
    if (!connection->IsRegistered()) {
        delete connection;  // it could not connect and belongs to nobody
        return;
    }
    StringC prefix = currentDir;
    if (prefix.length > 0 && !prefix.EndsWith(CharSpanC("/"), prefix.length - 1))
        prefix += "/";
    StringListC names, replies;
    names.AllowDuplicates(true);
    connection->FindMailboxes(prefix + "*", names, replies);
    for (unsigned i = 0; i < names.Size(); i++) {
        StringC name = *names[i];
        if (prefix.length > 0 && name.StartsWith(prefix))
            name.CutHead(prefix.length);
        if (name.Equals(CharSpanC(".")))
            continue;
        if (name.Equals(CharSpanC("..")))
            dirNames.Append(name);
        else
            fileNames.Append(name);
    }
    dirTime = std::time(nullptr);
}

void FileChooserWinC::SetFilter(const StringC& text)
{
    filterText = text;
    filterRegex = GlobToRegex(text);
}

void FileChooserWinC::ApplyFilter()
{
    filteredNames.RemoveAll();
    // The sorted order is that of the rows shown; TakeFileSelection and FileOpenCB index
    // filteredNames by row, so it must not change without ReplaceListItems.
    filteredNames.SetSorted(true);
    filteredNames.AllowDuplicates(true);
    for (unsigned i = 0; i < fileNames.Size(); i++)
        if (filterRegex.Match(*fileNames[i], 0) >= 0)
            filteredNames.Append(*fileNames[i]);
    ReplaceListItems(fileList, shell, filteredNames);
}

void FileChooserWinC::EnterDirectory()
{
    StringC typed = FieldText(dirNameTF);
    if (!ImapChosen()) {
        StringC resolved = Resolved(typed, true);
        if (!IsDir(Text(resolved))) {
            SetInvalidColors(dirNameTF, true, true);
            PopupMessage((resolved + " is not a directory.").data, ERROR_MESSAGE);
            return;
        }
    }
    // The text as typed is passed on, because SetDirectory expands and resolves it itself; the
    // resolved path would be expanded a second time.
    SetDirectory(typed);
}

void FileChooserWinC::DirSelectCB(Widget w, XtPointer, XtPointer)
{
    // The directory list answers double clicks only.
    XmListDeselectAllItems(w);
}

void FileChooserWinC::DirOpenCB(Widget, XtPointer self, XtPointer callData)
{
    auto* win = static_cast<FileChooserWinC*>(self);
    auto* click = static_cast<XmListCallbackStruct*>(callData);
    int position = click->item_position;
    if (position < 1 || position > static_cast<int>(win->dirNames.Size()))
        return;
    const StringC& name = *win->dirNames[static_cast<unsigned>(position - 1)];
    // The joined path is a new string, made before the call: Reread empties dirNames, to which
    // name refers.
    win->ChangeDirectory(win->currentDir + "/" + name, false);
}

void FileChooserWinC::EnterDirectoryCB(Widget, XtPointer self, XtPointer)
{
    static_cast<FileChooserWinC*>(self)->EnterDirectory();
}

void FileChooserWinC::FilterCB(Widget, XtPointer self, XtPointer)
{
    auto* win = static_cast<FileChooserWinC*>(self);
    // The filter is set first, since entering another directory ends in Reread, which applies it.
    // When the directory field still equals currentDir, the names already read are just filtered
    // again.
    win->SetFilter(FieldText(win->filterTF));
    if (!FieldText(win->dirNameTF).Equals(win->currentDir))
        win->EnterDirectory();
    else
        win->ApplyFilter();
}
