/*
 * Decides which header lines of a message are shown, and loads and stores the lists behind that
 * choice. The constructor reads both lists and takes the governing list's names out of the other;
 * IsDisplayed then consults only the governing one. PutValues writes the lists as they stand, so a
 * name dropped on reading is missing from what is written too.
 */
#include "prefs/HeadPrefC.h"

#include "content/MailText.h"
#include "mailstore/AppResources.h"
#include "prefs/PrefDialogHostC.h"

static const char* const defaultIgnored =
    "Bcc Comments Content-Length Content-Transfer-Encoding Content-Type Encrypted "
    "In-Reply-To Keywords Mailer Message-Id Mime-Version Return-Path Received References "
    "Reply-To Resent-Bcc Resent-Cc Resent-Date Resent-From Resent-Message-Id "
    "Resent-Reply-To Resent-Sender Resent-To Sender Status ";

// Removes from list every name of governing.
static void RemoveNames(StringListC& list, const StringListC& governing)
{
    for (unsigned i = 0; i < governing.Size(); i++)
        list.Remove(*governing[i]);
}

HeadPrefC::HeadPrefC()
{
    ExtractList(GetAppStringResource("displayedHeaders", "From Date To Cc Subject"),
                displayedHeaders);
    ExtractList(GetAppStringResource("ignoredHeaders", defaultIgnored), ignoredHeaders);
    // Whatever the resource's name suggests, true makes the displayed list govern; PutValues
    // writes it in the same sense.
    useDisplayedHeaders = GetAppBooleanResource("suppressUsingDisplayedHeaders", true);
    if (useDisplayedHeaders)
        RemoveNames(ignoredHeaders, displayedHeaders);
    else
        RemoveNames(displayedHeaders, ignoredHeaders);
}

bool HeadPrefC::IsDisplayed(const CharSpanC& name) const
{
    const StringListC& governing = useDisplayedHeaders ? displayedHeaders : ignoredHeaders;
    bool listed = false;
    for (unsigned i = 0; !listed && i < governing.Size(); i++)
        listed = name.Equals(*governing[i], 0, false);
    // One comparison serves both cases. When the displayed list governs, a listed name is shown;
    // when the ignored list does, a listed name is hidden and an unlisted one shown.
    return listed == useDisplayedHeaders;
}

void HeadPrefC::PutValues()
{
    PutList("displayedHeaders", displayedHeaders);
    PutList("ignoredHeaders", ignoredHeaders);
    PutBool("suppressUsingDisplayedHeaders", useDisplayedHeaders);
}

bool HeadPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool HeadPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

void HeadPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Header, parent);
}
