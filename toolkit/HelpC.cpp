#include "toolkit/HelpC.h"

#include "toolkit/HelpResWinC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/shell/Resources.h"
#include "foundation/shell/VekAppC.h"

#include <cstdio>
#include <unistd.h>

static const char* const noHelpText = "There are no help files available.";

HelpC::HelpC(bool editHelp) : editable(editHelp)
{
    if (Debug1())
        std::printf("%s\n", editable ? "Helpcards can be edited" : "Helpcards cannot be edited");

    Widget shell = vekApp ? vekApp->appShell : nullptr;
    if (!shell) return;
    StringC defaultFiles = vekApp->name + ".hlp";
    StringC files = GetStringResource(shell, "helpcardDbFiles", defaultFiles.data);
    unsigned pos = 0;
    while (pos < files.length) {
        CharSpanC word = files.NextWord(pos, " \t");
        if (word.length == 0) break;
        pos = static_cast<unsigned>(word.data - files.data) + word.length;
        StringC path(word);
        if (access(path.data, R_OK) != 0) continue;
        databases.Add(path);
        if (Debug2()) std::printf("Loaded help db: %s\n", path.data);
    }
    std::fflush(stdout);
}

HelpC::~HelpC()
{
    delete resWin;
}

void HelpC::ShowResourceEditor()
{
    HelpResWin()->Show();
}

static HelpSystemC* MakeHelp(bool editable)
{
    return new HelpC(editable);
}

void InstallHelp()
{
    SetHelpMaker(MakeHelp);
}

HelpResWinC* HelpC::HelpResWin()
{
    if (!resWin) resWin = new HelpResWinC(vekApp->appShell);
    return resWin;
}

StringC HelpC::GetCardName(Widget w, const char* resourceName)
{
    const char* resource = resourceName ? resourceName : "helpcard";
    for (Widget widget = w; widget; widget = XtParent(widget)) {
        StringC name = GetStringResource(widget, resource, "");
        if (name.length > 0) return name;
    }
    return StringC("");
}

void HelpC::ShowHelp(Widget w, const char* resourceName, Widget parent)
{
    if (!HasHelp()) {
        ReportMessage(noHelpText, INFORMATION_MESSAGE, parent);
        return;
    }
    const char* resource = resourceName ? resourceName : "helpcard";
    StringC card = GetCardName(w, resource);
    StringC text;
    if (card.length == 0) {
        text = StringC("I could not find a \"") + resource + "\" resource for the widget \"" +
               XtName(w) + "\"";
    } else {
        text = StringC("I could not find the help card \"") + card + "\" for the widget \"" +
               XtName(w) + "\"\n";
        if (databases.Size() == 1) {
            text += "in the help file: ";
            text += *databases[0];
        } else {
            text += "in any of the help files:\n";
            for (unsigned i = 0; i < databases.Size(); i++) {
                text += "   ";
                text += *databases[i];
                text += "\n";
            }
        }
    }
    ReportMessage(text.data, INFORMATION_MESSAGE, parent);
}

void HelpC::ShowIndex(Widget w)
{
    if (!HasHelp()) ReportMessage(noHelpText, INFORMATION_MESSAGE, w);
}
