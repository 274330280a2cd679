/*
 * Loads the reading-window settings from the application resources and writes them back under the
 * same names. Both write methods pass PutValues as a callback, so the database and the file get
 * the same set of lines. The view type is a word in the resources and a number in the record, and
 * ViewTypeOf and viewNames translate between the two.
 */
#include "prefs/ReadPrefC.h"

#include "mailstore/AppResources.h"
#include "prefs/PrefDialogHostC.h"

// By ReadViewT.
static const char* const viewNames[] = {"Flat", "Outline", "Container", "Source"};

ReadPrefC::ReadPrefC()
{
    // Sizes are taken as read, without a lower limit; the check for values of 0 or less comes in
    // PutValues.
    columns = GetAppIntResource("readingColumns", 80);
    headerRows = GetAppIntResource("readingHeaderRows", 6);
    bodyRows = GetAppIntResource("readingBodyRows", 30);
    wrap = GetAppBooleanResource("readingWrapText", true);
    textDividers = GetAppBooleanResource("readingTextDividers", false);
    webBrowserCommand = GetAppStringResource("webBrowserCommand", "x-www-browser %s");
    decryptCommand = GetAppStringResource("decryptCommand", "xtermexec Decrypt qrvdecrypt d %s");
    authenticationCommand = GetAppStringResource("authenticationCommand",
                                                 "xtermexec Authenticate qrvdecrypt a %s");
    viewType = ViewTypeOf(GetAppStringResource("readingViewType", "flat"));
}

int ReadPrefC::ViewTypeOf(const StringC& word)
{
    if (word.Equals(CharSpanC("outline"), 0, false))
        return READ_VIEW_OUTLINE;
    if (word.Equals(CharSpanC("source"), 0, false))
        return READ_VIEW_SOURCE;
    // Only the start is compared, so both "cont" and the written word "Container" give 2.
    if (word.StartsWith(CharSpanC("cont"), 0, false))
        return READ_VIEW_CONTAINER;
    return READ_VIEW_FLAT;
}

void ReadPrefC::PutValues()
{
    if (columns > 0)
        PutInt("readingColumns", columns);
    if (headerRows > 0)
        PutInt("readingHeaderRows", headerRows);
    if (bodyRows > 0)
        PutInt("readingBodyRows", bodyRows);
    PutBool("readingWrapText", wrap);
    PutBool("readingTextDividers", textDividers);
    PutString("webBrowserCommand", webBrowserCommand);
    PutString("decryptCommand", decryptCommand);
    PutString("authenticationCommand", authenticationCommand);
    // The range check also guards the array index, as viewType is a public int that can hold
    // anything. Each word written reads back as the same number: 2 gives "Container", which gives
    // 2 again.
    if (viewType >= READ_VIEW_FLAT && viewType <= READ_VIEW_SOURCE)
        PutString("readingViewType", viewNames[viewType]);
}

bool ReadPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool ReadPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

void ReadPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Read, parent);
}
