/*
 * Builds a search path from the data folder once, on first use, and lets Xt resolve a file's type
 * and name against it; without a folder both results are empty.
 */
#include "shell/OwnFiles.h"

#include "foundation/ProgramFolder.h"
#include "shell/XtText.h"

const StringC& OwnFilesPath()
{
    static const StringC path = [] {
        StringC folder = FolderBesideProgram(QRV_DATA_FROM_BIN);
        if (folder.length == 0)
            return StringC("");
        // The customised file first, as the X Toolkit's own paths have it.
        StringC path = folder;
        // With folder /opt/a, type help and name Intro, the second entry gives /opt/a/help/Intro.
        path += "/%T/%N%C%S:";
        path += folder;
        path += "/%T/%N%S";
        return path;
    }();
    return path;
}

StringC FindOwnFile(Display* display, const char* type, const char* name)
{
    if (OwnFilesPath().length == 0)
        return "";
    char* found = XtResolvePathname(display, XtText(type), XtText(name), nullptr,
                                    XtText(OwnFilesPath().data), nullptr, 0, nullptr);
    StringC path(found ? found : "");
    // XtFree accepts null, so a failed search needs no branch.
    XtFree(found);
    return path;
}
