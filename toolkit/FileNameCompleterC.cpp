/*
 * Completes the chosen names in two passes. The first gives each name its directory, folder
 * directory or server front and notes whether it was picked; the second empties the list and
 * refills it, expanding only the typed names. The settings in the context must be filled in
 * before, for example by ReadPreferences.
 */
#include "toolkit/FileNameCompleterC.h"

#include "mailstore/FolderPrefC.h"
#include "mailstore/ShellExpand.h"
#include "mailstore/StoreSettingsC.h"

#include <utility>
#include <vector>

void FileNameContextC::ReadPreferences()
{
    usingImap = StoreSettings().UsingImap();
    usingLocal = FolderPrefs().UsingLocal();
    folderDirectory = StoreSettings().FolderDirectory();
    imapServer = StoreSettings().ImapServer();
}

static bool KeptAsTyped(const StringC& name, bool imapFieldShown)
{
    if (name.Equals(CharSpanC(".")) || name.Equals(CharSpanC("..")))
        return true;
    for (const char* front : {"/", "./", "../", "$", "~"})
        if (name.StartsWith(CharSpanC(front)))
            return true;
    return imapFieldShown && name.StartsWith('{');
}

StringC FileNameCompleterC::UnderDirectory(const StringC& name) const
{
    if (!context.browserShown) {
        if (context.defaultDir.length > 0 && !context.usingImap)
            return context.defaultDir + "/" + name;
        return name;
    }
    if (context.currentDir.length > 0)
        return context.currentDir + "/" + name;
    // With no current directory a local name goes under the root: "etc" becomes "/etc".
    return context.usingImap ? name : "/" + name;
}

StringC FileNameCompleterC::Placed(const StringC& name, bool wasPicked) const
{
    if (wasPicked)
        return UnderDirectory(name);
    if (KeptAsTyped(name, context.imapFieldShown))
        return name;
    if (name.StartsWith('+') || name.StartsWith('=')) {
        // With folder directory "/u/Mail", "+work" becomes "/u/Mail/work"; when IMAP and local
        // folders are both in use it is just "work".
        StringC rest(name.Span(1, name.length - 1));
        if (context.usingImap && context.usingLocal)
            return rest;
        return context.folderDirectory + "/" + rest;
    }
    return UnderDirectory(name);
}

bool FileNameCompleterC::Complete(StringListC& names, const StringListC& picked) const
{
    if (context.imapChosen && context.imapServerText.length == 0)
        return false;
    // The default server can stay implied only when no local folders are in use; otherwise the
    // name needs the "{server}" front to be told apart.
    bool addServer = context.imapChosen &&
                     (!context.imapServerText.Equals(context.imapServer) || context.usingLocal);
    StringC serverFront = "{" + context.imapServerText + "}";
    std::vector<std::pair<StringC, bool>> placed;
    for (unsigned i = 0; i < names.Size(); i++) {
        // Looked up before placing, since picked holds the names as they stood in the lists.
        bool wasPicked = picked.Includes(*names[i]);
        StringC name = Placed(*names[i], wasPicked);
        if (addServer && !name.StartsWith('{'))
            name = serverFront + name;
        placed.emplace_back(name, wasPicked);
    }
    names.RemoveAll();
    names.SetSorted(true);
    names.AllowDuplicates(false);
    for (const auto& [name, wasPicked] : placed) {
        if (wasPicked)
            names.Append(name);
        else
            ShellExpandName(name, names);
    }
    return true;
}
