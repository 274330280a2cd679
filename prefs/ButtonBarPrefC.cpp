/*
 * Loads a button bar's name list from the application resources and writes it back with the labels
 * and box values. The kind picks a row of resource names, and both write methods pass the same
 * PutValues step to PrefC, so the database and the file get the same entries.
 */
#include "prefs/ButtonBarPrefC.h"

#include "mailstore/AppResources.h"

struct ButtonBarResourcesC {
    const char* list;
    const char* numColumns;
    const char* uniformRows;
    const char* uniformCols;
    const char* gravity;
};

// By ButtonBarKind.
static const ButtonBarResourcesC barResources[] = {
    {"mainButtons", "mainShell.mainWindow*msgBox*numColumns",
     "mainShell.mainWindow*msgBox*uniformRows", "mainShell.mainWindow*msgBox*uniformCols",
     "mainShell.mainWindow*msgBox.buttonGravity"},
    {"readingButtons", "readWin.mainWindow*buttonRC.numColumns",
     "readWin.mainWindow*buttonRC.uniformRows", "readWin.mainWindow*buttonRC.uniformCols",
     "readWin.buttonGravity"},
    {"composeButtons", "sendWin.mainWindow*buttonRC.numColumns",
     "sendWin.mainWindow*buttonRC.uniformRows", "sendWin.mainWindow*buttonRC.uniformCols",
     "sendWin.buttonGravity"},
};

// The kind's number is the row index, so the table's rows must stay in the order of the enum: Main
// is 0, Reading 1, Compose 2.
static const ButtonBarResourcesC& ResourcesOf(ButtonBarKind kind)
{
    return barResources[static_cast<int>(kind)];
}

ButtonBarPrefC::ButtonBarPrefC(ButtonBarKind kind) : kind(kind)
{
    buttonList = GetAppStringResource(ResourcesOf(kind).list, "");
}

void ButtonBarPrefC::PutValues()
{
    const ButtonBarResourcesC& names = ResourcesOf(kind);
    PutString(names.list, buttonList);
    // The label names begin with "Quorvel*" already.
    for (unsigned i = 0; i < labels.Size(); i++)
        PutString(labels.KeyAt(i)->data, *labels.ValueAt(i));
    ButtonBoxStateC box;
    // An unset function is tested first, because calling an empty std::function throws. Returning
    // here leaves the box resources unwritten rather than storing the defaults of ButtonBoxStateC.
    if (!boxState || !boxState(box))
        return;
    PutInt(names.numColumns, box.numColumns);
    // One switch makes the rows and the columns uniform.
    PutBool(names.uniformRows, box.uniformCols);
    PutBool(names.uniformCols, box.uniformCols);
    PutGravity(names.gravity, box.gravity);
}

bool ButtonBarPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool ButtonBarPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

void ButtonBarPrefC::Edit(Widget parent, ButtonBarC* bar)
{
    EditButtonBar(kind, parent, bar);
}
