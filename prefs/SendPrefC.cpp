/*
 * Loads the composition settings from the application resources, corrects sizes that are out of
 * range, and writes everything back through PutValues, which the database and file writers share.
 * The auto-save directory is held as raw text and as an expanded name; the constructor and
 * SetAutoSaveDir set both together, and only the raw text is written. Saving also reads one
 * setting from the reply record, which in turn writes one of this record's.
 */
#include "prefs/SendPrefC.h"

#include "mailstore/AppResources.h"
#include "mailstore/StoreSettingsC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/PrefDialogHostC.h"
#include "prefs/ReplyPrefC.h"

#include <algorithm>

// Expansion changes its argument in place, so it works on a copy and the caller's raw text stays
// as typed.
static StringC ExpandedFolder(const StringC& raw)
{
    StringC name(raw);
    StoreSettings().ExpandFolderName(name);
    return name;
}

SendPrefC::SendPrefC()
{
    composeColumns = GetAppIntResource("composeColumns", 72);
    composeRows = GetAppIntResource("composeRows", 20);
    composeHeaderRows = GetAppIntResource("composeHeaderRows", 1);
    maxHeaderFieldsPerLine = GetAppIntResource("maxHeaderFieldsPerLine", 1);
    composeWrapText = GetAppBooleanResource("composeWrapText", false);
    composeShowCc = GetAppBooleanResource("composeShowCc", false);
    composeShowBcc = GetAppBooleanResource("composeShowBcc", false);
    composeShowFcc = GetAppBooleanResource("composeShowFcc", false);
    composeShowOther = GetAppBooleanResource("composeShowOther", false);
    composeShowSettings = GetAppBooleanResource("composeShowSettings", true);
    emacsMode = GetAppBooleanResource("emacsMode", false);
    deleteMeansBackspace = GetAppBooleanResource("deleteMeansBackspace", false);
    composeSpaceEndsAddress = GetAppBooleanResource("composeSpaceEndsAddress", false);
    editCommand = GetAppStringResource("editCommand", "xtermexec Editor vi $FILE");
    spellCommand = GetAppStringResource("spellCommand", "xtermexec 'Check Spelling' ispell $FILE");
    digitalSignCommand = GetAppStringResource("digitalSignCommand",
                                              "xtermexec 'Sign Message' qrvencrypt s %s %o");
    encryptCommand = GetAppStringResource("encryptCommand",
                                          "xtermexec 'Encrypt Message' qrvencrypt e %s %o");
    encryptAndSignCommand = GetAppStringResource(
        "encryptAndSignCommand", "xtermexec 'Encrypt and Sign Message' qrvencrypt es %s %o");
    digitalSignMimeCommand = GetAppStringResource(
        "digitalSignMimeCommand", "xtermexec 'Sign MIME Message' qrvencryptmime s %s %o %b");
    encryptMimeCommand = GetAppStringResource(
        "encryptMimeCommand", "xtermexec 'Encrypt MIME Message' qrvencryptmime e %s %o %b");
    encryptAndSignMimeCommand = GetAppStringResource(
        "encryptAndSignMimeCommand",
        "xtermexec 'Encrypt and Sign MIME Message' qrvencryptmime es %s %o %b");
    composeAutoSave = GetAppBooleanResource("composeAutoSave", true);
    composeAutoSaveRate = GetAppIntResource("composeAutoSaveRate", 30);
    // The default is built from the general record: a folder directory of "Mail" gives
    // "Mail/.qrvcomp". The joined string is a temporary that lives until the whole statement ends,
    // so its data pointer holds for the call.
    composeAutoSaveDir = GetAppStringResource(
        "composeAutoSaveDir", (GeneralPrefs().FolderDirectory() + "/.qrvcomp").data);
    expandedAutoSaveDir = ExpandedFolder(composeAutoSaveDir);

    // A window size below 1 goes back to the full default, not to the nearest legal value: 0
    // columns become 72, and -3 rows become 20.
    if (composeColumns < 1)
        composeColumns = 72;
    if (composeRows < 1)
        composeRows = 20;
    // These two are moved to the nearest limit instead: 0 header rows become 1, and 9 fields per
    // line become 5.
    composeHeaderRows = std::max(composeHeaderRows, 1);
    maxHeaderFieldsPerLine = std::clamp(maxHeaderFieldsPerLine, 1, 5);
}

void SendPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Send, parent);
}

void SendPrefC::SetAutoSaveDir(const StringC& text)
{
    // An unchanged text returns early and keeps the present expansion. Whatever else the expansion
    // depends on is therefore not looked at again until the text differs.
    if (text.Compare(composeAutoSaveDir) == 0)
        return;
    composeAutoSaveDir = text;
    expandedAutoSaveDir = ExpandedFolder(text);
}

void SendPrefC::PutValues()
{
    // The constructor leaves these four at 1 or more, but they are public and may have been
    // changed since, so they are checked again before writing. The upper limit of 5 on the fields
    // per line is not checked here.
    if (composeColumns > 0)
        PutInt("composeColumns", composeColumns);
    if (composeRows > 0)
        PutInt("composeRows", composeRows);
    if (composeHeaderRows > 0)
        PutInt("composeHeaderRows", composeHeaderRows);
    if (maxHeaderFieldsPerLine > 0)
        PutInt("maxHeaderFieldsPerLine", maxHeaderFieldsPerLine);
    PutBool("composeWrapText", composeWrapText);
    PutBool("composeShowCc", composeShowCc);
    PutBool("composeShowBcc", composeShowBcc);
    PutBool("composeShowFcc", composeShowFcc);
    PutBool("composeShowOther", composeShowOther);
    PutBool("composeShowSettings", composeShowSettings);
    PutBool("emacsMode", emacsMode);
    PutBool("deleteMeansBackspace", deleteMeansBackspace);
    PutBool("composeSpaceEndsAddress", composeSpaceEndsAddress);
    // The reply record's PutValues writes composeSpaceEndsAddress in the same way, so saving
    // either record writes the current value of both settings. Each asks for the other only while
    // saving, never in its constructor, so making one record does not require the other to exist.
    PutBool("stripComments", ReplyPrefs().stripComments);
    PutString("editCommand", editCommand);
    PutString("spellCommand", spellCommand);
    PutString("digitalSignCommand", digitalSignCommand);
    PutString("encryptCommand", encryptCommand);
    PutString("encryptAndSignCommand", encryptAndSignCommand);
    PutString("digitalSignMimeCommand", digitalSignMimeCommand);
    PutString("encryptMimeCommand", encryptMimeCommand);
    PutString("encryptAndSignMimeCommand", encryptAndSignMimeCommand);
    PutBool("composeAutoSave", composeAutoSave);
    // Written even at 0 or below, unlike the sizes, because such a rate has a meaning of its own:
    // it turns the automatic saving off.
    PutInt("composeAutoSaveRate", composeAutoSaveRate);
    PutString("composeAutoSaveDir", composeAutoSaveDir);
}

bool SendPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool SendPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}
