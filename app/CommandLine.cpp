/*
 * Holds the usage text and checks the words left after option parsing, ending the program if one
 * still looks like an option.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>

const char* const usageText =
    "usage: quorvel [-v] [-D level] [-noMemMap] [-editHelp] [-privateColors]\n"
    "               [X Toolkit options] [folder ...]\n"
    "  -v, --version    print the version and exit\n"
    "  -D level         trace at this level (1 or more) on the standard output\n"
    "  -noMemMap        read folders without mapping them into memory\n"
    "  -editHelp        let the help cards be edited\n"
    "  -privateColors   use a colormap of the program's own\n"
    "  -help, --help    print this summary and exit\n"
    "The X Toolkit's options include -display, -geometry, -iconic, -name, -xrm,\n"
    "-fg, -bg and -fn.  Each folder named is opened beside the in-box; \"+name\"\n"
    "names a folder in the folder directory.  See quorvel(1).\n";

void RefuseUnknownOptions(const char* name, int wordCount, char** words)
{
    bool refused = false;
    // The loop goes on after the first bad word, so that a single run reports them all.
    for (int i = 0; i < wordCount; i++) {
        // Words without a leading "-" are let through as folder names. An empty word passes too,
        // while a lone "-" is refused.
        if (words[i][0] != '-')
            continue;
        std::fprintf(stderr, "%s: unknown option %s\n", name, words[i]);
        refused = true;
    }
    if (!refused)
        return;
    std::fputs(usageText, stderr);
    std::exit(2);
}
