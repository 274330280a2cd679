#include "toolkit/HelpC.h"

#include "toolkit/HelpResWinC.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/shell/Resources.h"
#include "foundation/shell/VekAppC.h"

#include <cstdio>

static const char* const noHelpText = "There are no help files available.";

HelpC::HelpC(bool editHelp) : editable(editHelp)
{
    if (Debug1())
        std::printf("%s\n", editable ? "Helpcards can be edited" : "Helpcards cannot be edited");

    Widget shell = vekApp ? vekApp->appShell : nullptr;
    if (!shell) return;
    StringC defaultFiles = vekApp->name + ".hlp";
    LoadDbFiles(GetStringResource(shell, "helpcardDbFiles", defaultFiles.data));
}

void HelpC::LoadDbFiles(const CharSpanC& names)
{
    unsigned pos = 0;
    while (pos < names.length) {
        CharSpanC word = names.NextWord(pos, " \t");
        if (word.length == 0)
            break;
        pos = static_cast<unsigned>(word.data - names.data) + word.length;
        auto db = std::make_unique<HelpDbFileC>(StringC(word).data);
        if (db->loaded)
            dbFiles.push_back(std::move(db));
    }
}

HelpCardC* HelpC::FindCard(const CharSpanC& name) const
{
    for (const auto& db : dbFiles)
        if (HelpCardC* card = db->FindCard(name))
            return card;
    return nullptr;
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
        if (dbFiles.size() == 1) {
            text += "in the help file: ";
            text += dbFiles[0]->path;
        } else {
            text += "in any of the help files:\n";
            for (const auto& db : dbFiles) {
                text += "   ";
                text += db->path;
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
