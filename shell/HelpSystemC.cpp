/*
 * Holds one maker for the whole process; the latest set wins.
 */
#include "shell/HelpSystemC.h"

static HelpMakerT installedMaker = nullptr;

HelpMakerT HelpMaker()
{
    return installedMaker;
}

void SetHelpMaker(HelpMakerT maker)
{
    installedMaker = maker;
}
