/*
 * Rebuilds the pulldown menus that list mail folders, from a local directory or an IMAP server.
 * FillQuickMenu makes a ButtonPoolC, which unmanages the buttons of the last build; one of the two
 * fill functions then asks it for buttons by name, and Finish lays them out and shows them
 * together. A subdirectory gets just a cascade with a record of its own, whose pulldown is filled
 * by a later call. The records tie it together through XmNuserData: dir says what to list and a
 * buildTime of 0 asks for a rebuild. ResetQuickMenu uses that to move a whole menu tree to another
 * directory.
 */
#include "app/QuickMenuDataC.h"

#include "shell/UnicodeLabels.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "foundation/Trace.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapNames.h"
#include "mailstore/ImapServerC.h"
#include "prefs/GeneralPrefC.h"

#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The pulldown's buttons of the last build, unmanaged, for reuse.
class ButtonPoolC {
public:
    ButtonPoolC(QuickMenuDataC* record, XtCallbackProc activateCB, XtCallbackProc cascadingCB,
                XtPointer clientData)
        : record(record), activateCB(activateCB), cascadingCB(cascadingCB), clientData(clientData)
    {
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(record->pulldown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
        // Copied because XmNchildren hands out the parent's own array, which must not be relied on
        // while its children are being changed.
        std::vector<Widget> all(children, children + count);
        for (Widget child : all) {
            if (XtIsManaged(child))
                XtUnmanageChild(child);
            (XmIsCascadeButton(child) ? cascades : pushes).push_back(child);
        }
    }

    void AddButton(const std::string& label)
    {
        Widget button;
        if (!pushes.empty()) {
            button = pushes.back();
            pushes.pop_back();
        } else {
            button = XmCreatePushButton(record->pulldown, XtText("quickPB"), nullptr, 0);
            // Added just once, when the button is made. A reused button keeps the callback and
            // client data of its first build, so callers should pass the same ones on every
            // rebuild.
            XtAddCallback(button, XmNactivateCallback, activateCB, clientData);
        }
        SetLabel(button, label);
        // A reused button still has its old place among the children; moving it to the end keeps
        // the menu in the order of the calls.
        XtVaSetValues(button, XmNuserData, record, XmNpositionIndex, XmLAST_POSITION, nullptr);
        Made(button);
    }

    void AddCascade(const std::string& name)
    {
        Widget cascade;
        QuickMenuDataC* sub;
        if (!cascades.empty()) {
            cascade = cascades.back();
            cascades.pop_back();
            // A reused cascade keeps its record and pulldown; just the directory and the build
            // time are set anew below.
            XtVaGetValues(cascade, XmNuserData, &sub, nullptr);
        } else {
            sub = new QuickMenuDataC;
            sub->pulldown = XmCreatePulldownMenu(record->pulldown, XtText("quickPD"), nullptr, 0);
            cascade = XmCreateCascadeButton(record->pulldown, XtText("quickCB"), nullptr, 0);
            XtVaSetValues(cascade, XmNuserData, sub, XmNsubMenuId, sub->pulldown, nullptr);
            XtAddCallback(cascade, XmNcascadingCallback, cascadingCB, clientData);
            // The sub-cascade's record lives as long as its button.
            XtAddCallback(cascade, XmNdestroyCallback, FreeRecordCB, sub);
        }
        SetLabel(cascade, name);
        XtVaSetValues(cascade, XmNpositionIndex, XmLAST_POSITION, nullptr);
        // The path is the parent's plus the name: "/home/u/Mail" and "lists" give
        // "/home/u/Mail/lists".
        sub->dir = record->dir;
        sub->dir += "/";
        sub->dir += name.c_str();
        // The submenu may still hold the buttons of another directory, so it has to be filled
        // again when it opens.
        sub->buildTime = 0;
        Made(cascade);
    }

    bool Empty() const { return made.empty(); }

    // Lays the buttons out in about as many columns as make the menu square.
    void Finish()
    {
        int columns = 1;
        if (widest > 0) {
            // With c columns the menu is c * widest wide and about n / c * tallest high, which are
            // equal when c is the root of n * tallest / widest. For 45 buttons of 100 by 20 that
            // is the root of 9, so 3 columns of 15, or 300 by 300. Fractions are dropped, and
            // there is at least one column.
            double ratio = static_cast<double>(made.size()) * tallest / widest;
            columns = std::max(1, static_cast<int>(std::sqrt(ratio)));
        }
        Trace(1, "Using %d columns in quick menu", columns);
        // numColumns lays out only packed columns.
        XtVaSetValues(record->pulldown, XmNpacking, XmPACK_COLUMN, XmNnumColumns, columns, nullptr);
        // Managed in one call, so that the pulldown is laid out once and not for each button.
        XtManageChildren(made.data(), static_cast<Cardinal>(made.size()));
        record->buildTime = time(nullptr);
    }

private:
    static void FreeRecordCB(Widget, XtPointer record, XtPointer)
    {
        delete static_cast<QuickMenuDataC*>(record);
    }

    static void SetLabel(Widget button, const std::string& text)
    {
        XmString label = LabelText(button, text.c_str());
        XtVaSetValues(button, XmNlabelString, label, nullptr);
        XmStringFree(label);
    }

    void Made(Widget button)
    {
        // Read after the label is set, since the label decides the size; the largest width and
        // height feed the column count in Finish.
        Dimension width = 0, height = 0;
        XtVaGetValues(button, XmNwidth, &width, XmNheight, &height, nullptr);
        widest = std::max(widest, static_cast<int>(width));
        tallest = std::max(tallest, static_cast<int>(height));
        made.push_back(button);
    }

    QuickMenuDataC* record;
    XtCallbackProc activateCB;
    XtCallbackProc cascadingCB;
    XtPointer clientData;
    std::vector<Widget> pushes;
    std::vector<Widget> cascades;
    std::vector<Widget> made;
    int widest = 0;
    int tallest = 0;
};

void FillFromServer(ButtonPoolC& pool, const StringC& dir)
{
    ImapServerC* server = FindImapServer(ImapServerName(dir));
    if (!server || !server->connected) {
        // Failures are shown as a button in the menu itself, so the pulldown never opens empty.
        pool.AddButton("Cannot read directory " + std::string(dir.data) +
                       ".\nIMAP server not connected.");
        return;
    }
    StringC pattern = ImapMailboxName(dir);
    if (pattern.length > 0 && pattern.data[pattern.length - 1] != '/')
        pattern += "/";
    std::string prefix = pattern.data ? pattern.data : "";
    pattern += "*";
    StringListC names, replies;
    if (!server->FindMailboxes(pattern, names, replies)) {
        std::string text = "Cannot read directory " + std::string(dir.data) + ":\n";
        for (unsigned i = 0; i < replies.Size(); ++i)
            text += std::string(replies[i]->data) + "\n";
        pool.AddButton(text);
        return;
    }
    std::vector<std::string> sorted;
    for (unsigned i = 0; i < names.Size(); ++i)
        sorted.push_back(names[i]->data);
    std::sort(sorted.begin(), sorted.end());
    // By value, as the prefix is cut from the name: "work/lists" is shown as "lists". The
    // directory's own entry "work/" becomes empty and is skipped, as are names that then begin
    // with a dot.
    for (std::string name : sorted) {
        if (name.compare(0, prefix.size(), prefix) == 0)
            name.erase(0, prefix.size());
        if (!name.empty() && name[0] != '.')
            pool.AddButton(name);
    }
    if (pool.Empty())
        pool.AddButton("No entries in " + std::string(dir.data));
}

// The entries of a local directory, looked at through its descriptor so
// the working directory stays where it is.
void FillFromDirectory(ButtonPoolC& pool, const StringC& dir)
{
    bool isFolderDir = dir.Compare(GeneralPrefs().ExpandedFolderDirectory()) == 0;
    DIR* stream = opendir(dir.data);
    if (!stream) {
        std::string text = "Cannot read directory";
        if (isFolderDir)
            text += " " + std::string(dir.data);
        text += ".  " + std::string(SystemErrorText(errno).data);
        pool.AddButton(text);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(stream)) {
        if (entry->d_name[0] != '.')
            names.push_back(entry->d_name);
    }
    std::sort(names.begin(), names.end());
    const FolderPrefC& folders = FolderPrefs();
    // The descriptor belongs to the stream and ends with closedir, so the checks below have to
    // come before that.
    int fd = dirfd(stream);
    for (const std::string& name : names) {
        struct stat status;
        bool writable = faccessat(fd, name.c_str(), W_OK, 0) == 0;
        if (fstatat(fd, name.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode)) {
            // With MH a directory can itself be a folder, so a writable one gets a push button to
            // choose it and also a cascade to look inside.
            if (folders.usingMh && writable)
                pool.AddButton(name);
            pool.AddCascade(name);
        } else if ((folders.usingUnix || folders.usingMmdf) && writable) {
            pool.AddButton(name);
        }
    }
    closedir(stream);
    if (pool.Empty())
        pool.AddButton(isFolderDir ? "No entries in " + std::string(dir.data) : "No entries");
}

}  // namespace

void FillQuickMenu(QuickMenuDataC* record, XtCallbackProc activateCB, XtCallbackProc cascadingCB,
                   XtPointer clientData)
{
    vekApp->BusyCursor(true);
    ButtonPoolC pool(record, activateCB, cascadingCB, clientData);
    // The name alone decides the source; a server's list gives push buttons only, without
    // cascades.
    if (IsImapName(record->dir))
        FillFromServer(pool, record->dir);
    else
        FillFromDirectory(pool, record->dir);
    // Also needed when just a message button was added, because nothing in the pulldown is managed
    // until then.
    pool.Finish();
    vekApp->BusyCursor(false);
}

void ResetQuickMenu(Widget cascade, const StringC& dir)
{
    QuickMenuDataC* record = nullptr;
    XtVaGetValues(cascade, XmNuserData, &record, nullptr);
    if (!record)
        return;
    record->dir = dir;
    // Just marks the menu; its old buttons stay until the next fill. The sub-cascades have to be
    // updated too, since they hold full paths of their own.
    record->buildTime = 0;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(record->pulldown, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> all(children, children + count);
    for (Widget child : all) {
        if (!XmIsCascadeButton(child))
            continue;
        QuickMenuDataC* sub = nullptr;
        XtVaGetValues(child, XmNuserData, &sub, nullptr);
        if (!sub)
            continue;
        // Just the last component is kept and put under the new directory: with dir "/b", a record
        // for "/a/lists" becomes "/b/lists", and the call below does the same one level further
        // down.
        const char* slash = std::strrchr(sub->dir.data ? sub->dir.data : "", '/');
        StringC subDir = dir;
        subDir += "/";
        subDir += slash ? slash + 1 : sub->dir.data;
        ResetQuickMenu(child, subDir);
    }
}
