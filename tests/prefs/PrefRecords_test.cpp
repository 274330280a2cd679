// The preference records: each reads its resources with their defaults,
// and what it writes, to the database or to the resource file, reads back
// as the same record.
#include <gtest/gtest.h>

#include "mailstore/FolderPrefC.h"
#include "prefs/AlertPrefC.h"
#include "prefs/AliasPrefC.h"
#include "prefs/AutoFilePrefC.h"
#include "prefs/ButtonPrefC.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/FontPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/HeadPrefC.h"
#include "prefs/IconPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReadButtonPrefC.h"
#include "prefs/ReadPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SaveRulePrefC.h"
#include "prefs/SendButtonPrefC.h"
#include "prefs/SendPrefC.h"
#include "prefs/SigPrefC.h"
#include "prefs/SortPrefC.h"
#include "prefs/SummaryPrefC.h"
#include "tests/support/PrefFileTest.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// The pairs are taken by index, so the text keeps the dictionary's order and a moved rule gives a
// different text. Two sort rules read as "+in=>DATE(A);+out=>NUMBER(D);", and an empty dictionary
// gives an empty text.
std::string Rules(const RuleDictC& dict)
{
    std::string text;
    for (unsigned i = 0; i < dict.Size(); i++)
        text += Str(*dict.KeyAt(i)) + "=>" + Str(*dict.ValueAt(i)) + ";";
    return text;
}

// Every field a record reads, as one text.
std::string Fields(RulePrefC& r)
{
    // Serves the four kinds of rule record through their common base. Records without a switch
    // resource still have the enabled field, which is 1 by default, so a record with no rules
    // gives "1|".
    return std::to_string(r.enabled) + "|" + Rules(r.rules);
}

// Each flag prints as one digit, so the eleven need no separators and the place of a digit tells
// which flag it is. With only confirmSaveOnExit off the text is "10111111111".
std::string Fields(ConfirmPrefC& r)
{
    std::ostringstream out;
    out << r.confirmExit << r.confirmSaveOnExit << r.confirmFolderType << r.confirmSendNoSubject
        << r.confirmSendNoBody << r.confirmSendPlain << r.confirmClearSend << r.confirmCloseSend
        << r.confirm8BitPlain << r.confirmDeleteGraphic << r.confirmDeleteFolder;
    return out.str();
}

// The main, reading and compose button records share this overload through their base class.
std::string Fields(ButtonBarPrefC& r)
{
    return Str(r.buttonList);
}

// The bars keep neighbouring numbers apart: 80 columns with wrapping on starts "80|1|", which
// could not be told from other values if the digits ran together.
std::string Fields(ReadPrefC& r)
{
    std::ostringstream out;
    out << r.columns << "|" << r.wrap << "|" << r.headerRows << "|" << r.bodyRows << "|"
        << r.textDividers << "|" << r.viewType << "|" << Str(r.webBrowserCommand) << "|"
        << Str(r.decryptCommand) << "|" << Str(r.authenticationCommand);
    return out.str();
}

// Join puts a comma between names, so the text shows how the resource was split into headers and
// not the separators it was written with.
std::string Fields(HeadPrefC& r)
{
    return Join(r.displayedHeaders) + "|" + Join(r.ignoredHeaders) + "|" +
           std::to_string(r.useDisplayedHeaders);
}

// The four bars stay even when no font is set, so a name that turns up in the wrong field changes
// the text. The defaults give "||||".
std::string Fields(FontPrefC& r)
{
    return Str(r.buttonFont) + "|" + Str(r.labelFont) + "|" + Str(r.textFont) + "|" +
           Str(r.richFont) + "|" + Str(r.listFont);
}

// Columns are printed in the order the record holds them, with the position as a field of its own.
// The brackets around the title make blanks visible: the default status column reads "1,0,0,0,[
// ],1".
std::string Fields(SummaryPrefC& r)
{
    std::ostringstream out;
    out << r.showPixmaps << "|" << Str(r.dateFormat);
    for (const SummaryColumnC& c : r.columns)
        out << "|" << c.id << "," << c.position << "," << c.minWidth << "," << c.maxWidth << ",["
            << Str(c.title) << "]," << c.visible;
    return out.str();
}

std::string Fields(SortPrefC& r)
{
    return Str(r.sortKeys) + "|" + Rules(r.folderSortKeys);
}

// What the two writers write; the recent folders and the password switch
// have writers of their own or none.
std::string Fields(GeneralPrefC& r)
{
    // Flags stand side by side because each is a single digit, while numbers and texts of varying
    // length are set off by bars. A field added to the record's writers belongs here too, or the
    // round trip test would not notice its loss.
    std::ostringstream out;
    out << Str(r.FolderDirectory()) << "|" << Str(r.SaveFile()) << "|" << Str(r.SaveDirectory())
        << "|" << Str(r.AutomountRoot()) << "|" << Str(r.ArchiveFolder()) << "|" << r.saveType
        << "|" << r.deleteAfterSave << r.hideDeleted << "|" << Str(r.printCommand) << "|"
        << r.checkInterval << "|" << r.bellVolume << "|" << r.scrollToNew << r.rememberWindows
        << r.markNewAsUnread << r.archiveOnSave << r.usingImap << r.usingPop << "|"
        << Str(r.imapServer) << "|" << Str(r.popServer) << "|" << Str(r.popclientCommand) << "|"
        << r.recentFolderCount;
    return out.str();
}

// The autosave directory appears both as it was set and expanded, so a round trip has to keep the
// user's own form, such as "+drafts", as well as lead to the same path.
std::string Fields(SendPrefC& r)
{
    std::ostringstream out;
    out << r.composeColumns << "|" << r.composeRows << "|" << r.composeHeaderRows << "|"
        << r.maxHeaderFieldsPerLine << "|" << r.composeWrapText << r.composeShowCc
        << r.composeShowBcc << r.composeShowFcc << r.composeShowOther << r.composeShowSettings
        << r.emacsMode << r.deleteMeansBackspace << r.composeSpaceEndsAddress << "|"
        << Str(r.editCommand) << "|" << Str(r.spellCommand) << "|" << Str(r.digitalSignCommand)
        << "|" << Str(r.encryptCommand) << "|" << Str(r.encryptAndSignCommand) << "|"
        << Str(r.digitalSignMimeCommand) << "|" << Str(r.encryptMimeCommand) << "|"
        << Str(r.encryptAndSignMimeCommand) << "|" << r.composeAutoSave << "|"
        << r.composeAutoSaveRate << "|" << Str(r.AutoSaveDir()) << "|"
        << Str(r.ExpandedAutoSaveDir());
    return out.str();
}

// Four settings appear twice, raw and expanded. If a writer stored the expanded path in place of
// the user's text, the expanded halves would still agree and only the raw halves would show the
// difference.
std::string Fields(MailPrefC& r)
{
    std::ostringstream out;
    out << Str(r.DeadLetterFile()) << "|" << Str(r.SendmailCmd()) << "|" << Str(r.FccFolder())
        << "|" << Str(r.FccFolderDir()) << "|" << Str(r.ExpandedDeadLetterFile()) << "|"
        << Str(r.ExpandedSendmailCmd()) << "|" << Str(r.ExpandedFccFolder()) << "|"
        << Str(r.ExpandedFccFolderDir()) << "|" << r.composeSplitEnabled << "|"
        << r.composeSplitSize << "|" << r.verifyAddresses << r.saveOnInterrupt << "|"
        << Str(r.additionalHeaders) << "|" << r.outgoingMailType << r.outgoingTextType << "|"
        << Str(r.composeCharset) << "|" << r.composeBodyEncoding << r.composeHeaderEncoding << "|"
        << Join(r.confirmMailTo) << "|" << r.confirmMailToEnabled << "|" << r.fccType;
    return out.str();
}

// The texts are compared with their blanks intact, which matters for an indent prefix such as " |
// ", where the outer spaces belong to the value.
std::string Fields(ReplyPrefC& r)
{
    std::ostringstream out;
    out << r.removeMeFromReply << r.numberReplies << r.stripComments << "|" << Str(r.indentPrefix)
        << "|" << Str(r.attributionString) << "|" << Str(r.beginForwardString) << "|"
        << Str(r.endForwardString) << "|" << r.forwardAllHeaders << r.forwardNoHeaders;
    return out.str();
}

// The four file names come first as they were set and then expanded, in the same order, so "~/sig"
// and the path it leads to are both compared.
std::string Fields(SigPrefC& r)
{
    std::ostringstream out;
    out << Str(r.SignatureFile()) << "|" << Str(r.EnrichedSignatureFile()) << "|"
        << Str(r.InternalSignatureFile()) << "|" << Str(r.InternalEnrichedSignatureFile()) << "|"
        << Str(r.ExpandedSignatureFile()) << "|" << Str(r.ExpandedEnrichedSignatureFile()) << "|"
        << Str(r.ExpandedInternalSignatureFile()) << "|"
        << Str(r.ExpandedInternalEnrichedSignatureFile()) << "|" << r.appendSignature
        << r.addSignaturePrefix << r.signatureType << "|" << Str(r.signature);
    return out.str();
}

// Besides the three raw settings this takes in the file names the record works out from them, with
// the other alias files as a list. A change in how that list is split therefore shows up here.
std::string Fields(AliasPrefC& r)
{
    std::ostringstream out;
    out << Str(r.MailrcFile()) << "|" << Str(r.GroupMailrcFile()) << "|" << Str(r.OtherAliasFiles())
        << "|" << Str(r.PersonalFileName()) << "|" << Str(r.GroupFileName()) << "|"
        << Join(r.OtherFiles()) << "|" << r.sortAliases << "|" << Join(r.hideAddresses);
    return out.str();
}

// One kind of record: made from the resources in place, and its fields.
struct RecordKindC {
    const char* name;
    Settings changed;  // a value other than the default for every resource
    // The record reads the database while it is being made, so resources have to be put there
    // before this is called; later changes to the database do not alter the text taken from it.
    std::function<std::unique_ptr<PrefC>()> make;
    // The cast inside is unchecked: pass only a record that came from the make of the same kind.
    std::function<std::string(PrefC&)> fields;
};

// Ties a record class to its Fields overload at compile time; the rule and button classes reach
// theirs through their base. Declare a new overload above this template, since ordinary lookup of
// the name sees only what comes before it.
template <class R>
RecordKindC Kind(const char* name, Settings changed)
{
    return {name, std::move(changed), [] { return std::unique_ptr<PrefC>(new R); },
            [](PrefC& record) { return Fields(static_cast<R&>(record)); }};
}

// Builds five resources for each of the seven columns, with numbers that differ from column to
// column so that mixed up columns cannot compare equal. The first, msgNum, gets position 9 and
// widths 1 and 21; the last, bytes, gets position 3 and widths 7 and 27.
Settings SummaryChanges()
{
    Settings changed = {{"showPixmaps", "False"}, {"dateFormat", "%d.%m. %H:%M"}};
    const char* prefixes[] = {"msgNum", "msgStat", "from", "subject", "date", "lines", "bytes"};
    int n = 0;
    for (const char* p : prefixes) {
        std::string prefix = p;
        // Counted up before use, so n runs from 1 to 7 and no width or position is left at its
        // default of 0.
        n++;
        changed.push_back({prefix + "ColumnPos", std::to_string(10 - n)});
        changed.push_back({prefix + "ColumnMinWidth", std::to_string(n)});
        changed.push_back({prefix + "ColumnMaxWidth", std::to_string(20 + n)});
        // The status and subject columns get titles with blanks at the ends or nothing but a
        // blank. Leading blanks are lost when a resource file is read unless the writer escapes
        // them, so these two test the escaping; the others get plain titles such as "Tfrom".
        changed.push_back({prefix + "ColumnTitle", n == 2 ? " > " : n == 4 ? " " : "T" + prefix});
        // The reverse of the defaults, under which the first five columns are shown and lines and
        // bytes are hidden.
        changed.push_back({prefix + "ColumnVisible", n < 6 ? "False" : "True"});
    }
    return changed;
}

// The table that drives the round trip test. A new kind of record needs an entry here, and a
// Fields overload as well unless it derives from one of the bases that have one.
std::vector<RecordKindC> Kinds()
{
    // The second pattern holds a single backslash once C++ has read the literal. It has to be
    // doubled in the resource file and come back single, while the tabs, colons and semicolons
    // must still divide the text into the same two rules.
    const std::string rules = "^From: boss\t:: play loud;^Subject:.*a\\b\t:: x %s;";
    // Several values are chosen for being hard to store: leading blanks in " > lpr -P a\b", line
    // breaks in "fetch" and the browser command, a backslash at the very end of the signature.
    // Others are edge numbers, such as a check interval of 0 and a bell volume of -40, which are
    // real settings and must be written.
    return {
        Kind<GeneralPrefC>("general", {{"folderDirectory", "/data/Mail"},
                                       {"saveFile", "+saved"},
                                       {"saveDirectory", "+by"},
                                       {"saveType", "pattern/address"},
                                       {"automountRoot", "/auto"},
                                       {"deleteAfterSave", "True"},
                                       {"hideDeleted", "True"},
                                       {"printCommand", " > lpr -P a\\b"},
                                       {"checkInterval", "0"},
                                       {"bellVolume", "-40"},
                                       {"scrollToNew", "False"},
                                       {"rememberWindows", "True"},
                                       {"markNewAsUnread", "False"},
                                       {"archiveOnSave", "True"},
                                       {"archiveFolder", "+old"},
                                       {"recentFolderCount", "4"},
                                       {"usingImap", "True"},
                                       {"imapServer", "imap.example.org"},
                                       {"usingPop", "True"},
                                       {"popServer", "pop.example.org"},
                                       {"popclientCommand", "fetch\n%user"}}),
        Kind<ReadPrefC>("reading", {{"readingColumns", "100"},
                                    {"readingHeaderRows", "3"},
                                    {"readingBodyRows", "50"},
                                    {"readingWrapText", "False"},
                                    {"readingTextDividers", "True"},
                                    {"readingViewType", "Container"},
                                    {"webBrowserCommand", "first line\nsecond %s"},
                                    {"decryptCommand", " > decrypt %s"},
                                    {"authenticationCommand", "C:\\tools\\auth %s"}}),
        Kind<HeadPrefC>("headers", {{"displayedHeaders", "From Subject X-Mailer"},
                                    {"ignoredHeaders", "Received\tSender"},
                                    {"suppressUsingDisplayedHeaders", "False"}}),
        Kind<ConfirmPrefC>("confirmations", {{"confirmExit", "False"},
                                             {"confirmSaveOnExit", "False"},
                                             {"confirmFolderType", "False"},
                                             {"confirmSendNoSubject", "False"},
                                             {"confirmSendNoBody", "False"},
                                             {"confirmSendPlain", "False"},
                                             {"confirmClearSend", "False"},
                                             {"confirmCloseSend", "False"},
                                             {"confirm8BitPlain", "False"},
                                             {"confirmDeleteGraphic", "False"},
                                             {"confirmDeleteFolder", "False"}}),
        Kind<AlertPrefC>("alerts", {{"alertIfNewMail", "False"}, {"alerts", rules}}),
        Kind<IconPrefC>("icons", {{"icons", rules}}),
        Kind<SaveRulePrefC>("save rules", {{"saveRules", rules}}),
        Kind<AutoFilePrefC>("filing",
                            {{"enableAutomaticFiling", "False"}, {"automaticFilingRules", rules}}),
        Kind<ButtonPrefC>("main buttons", {{"mainButtons", "readPB savePB"}}),
        Kind<ReadButtonPrefC>("reading buttons", {{"readingButtons", "nextPB"}}),
        Kind<SendButtonPrefC>("compose buttons", {{"composeButtons", "sendPB closePB"}}),
        Kind<SummaryPrefC>("columns", SummaryChanges()),
        Kind<FontPrefC>("fonts", {{"buttonFontList", "-*-helvetica-bold-r-*-*-12-*"},
                                  {"labelFontList", "fixed"},
                                  {"textFontList", "9x15"},
                                  {"MimeRichTextC.font", "-*-times-*"},
                                  {"listFontList", "6x13"}}),
        Kind<SendPrefC>("composition", {{"composeColumns", "100"},
                                        {"composeRows", "40"},
                                        {"composeHeaderRows", "2"},
                                        {"maxHeaderFieldsPerLine", "3"},
                                        {"composeWrapText", "True"},
                                        {"composeShowCc", "True"},
                                        {"composeShowBcc", "True"},
                                        {"composeShowFcc", "True"},
                                        {"composeShowOther", "True"},
                                        {"composeShowSettings", "False"},
                                        {"emacsMode", "True"},
                                        {"deleteMeansBackspace", "True"},
                                        {"composeSpaceEndsAddress", "True"},
                                        {"editCommand", "xterm -e vim $FILE"},
                                        {"spellCommand", " > ispell\n$FILE"},
                                        {"digitalSignCommand", "gpg -s %s %o"},
                                        {"encryptCommand", "gpg -e %s %o"},
                                        {"encryptAndSignCommand", "gpg -es %s %o"},
                                        {"digitalSignMimeCommand", "gpg -sm %s %o %b"},
                                        {"encryptMimeCommand", "gpg -em %s %o %b"},
                                        {"encryptAndSignMimeCommand", "gpg -esm\t%s %o %b"},
                                        {"composeAutoSave", "False"},
                                        {"composeAutoSaveRate", "5"},
                                        {"composeAutoSaveDir", "+drafts"}}),
        Kind<MailPrefC>("mail sending", {{"deadLetterFile", "+dead"},
                                         {"sendmailCmd", "/usr/sbin/sendmail -f me@example.org"},
                                         {"fccFolder", "+sent"},
                                         {"fccFolderDir", "/data/copies"},
                                         {"composeSplitEnabled", "True"},
                                         {"composeSplitSize", "5000"},
                                         {"verifyAddresses", "True"},
                                         {"saveOnInterrupt", "False"},
                                         {"additionalHeaders", "X-A: 1\nX-B: 2"},
                                         {"composeCharset", "iso-8859-1"},
                                         {"fccType", "week"},
                                         {"confirmMailTo", "all@example.org, boss@example.org"},
                                         {"confirmMailToEnabled", "False"},
                                         {"composeBodyEncoding", "8-bit"},
                                         {"composeHeaderEncoding", "b"},
                                         {"outgoingMailType", "alternative"},
                                         {"outgoingTextType", "text/plain"}}),
        Kind<ReplyPrefC>("replies", {{"removeMeFromReply", "True"},
                                     {"numberReplies", "False"},
                                     {"stripComments", "False"},
                                     {"indentPrefix", " | "},
                                     {"attributionString", "On $date: 100% $from: wrote:"},
                                     {"beginForwardString", "<bold>Forward</bold> %subject"},
                                     {"endForwardString", "--- $subject: ends ---"},
                                     {"forwardHeaders", "Displayed"}}),
        Kind<SigPrefC>("signatures", {{"signatureFile", "~/sig"},
                                      {"enrichedSignatureFile", "~/sig rich"},
                                      {"internalSignatureFile", "/etc/sig"},
                                      {"internalEnrichedSignatureFile", "$HOME/int.rich"},
                                      {"appendSignature", "True"},
                                      {"addSignaturePrefix", "True"},
                                      {"signatureType", "enriched"},
                                      {"signature", "-- \nBob\\"}}),
        Kind<AliasPrefC>("aliases", {{"mailrcFile", "~/.aliases"},
                                     {"groupMailrcFile", "/etc/qrv/mailrc"},
                                     {"otherAliasFiles", "~/elm.text, /etc/book"},
                                     {"sortAliases", "True"},
                                     {"hideAddresses", "staff list"}}),
        Kind<SortPrefC>("sort", {{"sortKeys", "DATE(A) SUBJECT(D) THREAD(D)"},
                                 {"folderSortKeys", "+in\t:: NUMBER(D);+lists/a\t:: DATE(A);"}}),
    };
}

// Gives the tests the resource file as separate lines, so a failed comparison shows which line
// differs. A rule list that the writer continues over several lines counts as several entries
// here.
class PrefRecordsTest : public PrefFileTest {
protected:
    // The lines of the resource file.
    std::vector<std::string> FileLines()
    {
        std::vector<std::string> lines;
        std::istringstream in(Read(rc));
        // The line breaks are dropped, and a last line without one still counts. An empty file
        // gives no lines at all.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

}  // namespace

// A record written to the resource file, and the file merged into a fresh
// database, gives a record with equal fields; so does a record written
// into an empty database.  Both with the defaults and with every resource
// changed.
TEST_F(PrefRecordsTest, EveryRecordRoundTrips)
{
    // The loop keeps the temporary table alive until it ends, so the reference to each kind stays
    // valid throughout.
    for (const RecordKindC& kind : Kinds()) {
        // The two passes catch different mistakes. With defaults, a line the writer forgot would
        // read back as the same default, so only the changed pass can show it; the defaults pass
        // shows that writing an untouched record does not alter it.
        for (bool changed : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (changed ? ", changed" : ", defaults"));
            // Clears what the previous pass left behind; otherwise the defaults pass would read
            // the values of an earlier one.
            host.Empty();
            if (changed) {
                for (const auto& [name, value] : kind.changed)
                    host.Put(name, value);
            }
            std::unique_ptr<PrefC> record = kind.make();
            // This text is the yardstick for the comparisons that follow, so it is taken before
            // the database is emptied or replaced.
            std::string fields = kind.fields(*record);
            if (changed) {
                // With the database empty, a newly made record has its defaults, while the first
                // one keeps the changed values in its own fields. The temporary record lives until
                // the end of the statement, long enough for its text to be taken.
                host.Empty();
                // One differing field is enough here, so each value in the table has to be checked
                // by hand against its default when it is added.
                EXPECT_NE(fields, kind.fields(*kind.make())) << "the changes were not read";
            }

            // WriteFile keeps the lines it does not own, so without this the file would still
            // carry the lines of the kinds tested before. On the first pass there may be no file,
            // and the result is not looked at.
            unlink(rc.c_str());
            ASSERT_TRUE(record->WriteFile());
            host.Reset(XrmGetFileDatabase(rc.c_str()));
            // XrmGetFileDatabase gives null for a file it cannot open. Going on from there could
            // let the defaults pass succeed with nothing read.
            ASSERT_NE(host.database, nullptr);
            EXPECT_EQ(kind.fields(*kind.make()), fields) << Read(rc);

            // The values just loaded from the file would otherwise hide anything that
            // WriteDatabase failed to store.
            host.Empty();
            ASSERT_TRUE(record->WriteDatabase());
            EXPECT_EQ(kind.fields(*kind.make()), fields);
        }
    }
}

// The application makes the records in this order before its main window;
// each reads its defaults and becomes the one its accessor gives.
TEST_F(PrefRecordsTest, StartUpOrderFromAnEmptyDatabase)
{
    // As locals the records are destroyed in the reverse order of their making, so the general
    // record outlives those made after it.
    auto general = std::make_unique<GeneralPrefC>();
    auto folders = std::make_unique<FolderPrefC>();
    // The paths are expanded before the sending records are made, whose own defaults lead below
    // the folder directory: the autosave directory checked further down is Mail/.qrvcomp under the
    // test's directory.
    general->ExpandPaths();
    folders->ExpandInitialFolders();
    auto send = std::make_unique<SendPrefC>();
    auto mail = std::make_unique<MailPrefC>();
    auto reply = std::make_unique<ReplyPrefC>();
    auto signatures = std::make_unique<SigPrefC>();
    auto reading = std::make_unique<ReadPrefC>();
    auto headers = std::make_unique<HeadPrefC>();
    auto confirm = std::make_unique<ConfirmPrefC>();
    auto aliases = std::make_unique<AliasPrefC>();
    auto alerts = std::make_unique<AlertPrefC>();
    auto icons = std::make_unique<IconPrefC>();
    auto saveRules = std::make_unique<SaveRulePrefC>();
    auto filing = std::make_unique<AutoFilePrefC>();
    auto buttons = std::make_unique<ButtonPrefC>();
    auto readButtons = std::make_unique<ReadButtonPrefC>();
    auto sendButtons = std::make_unique<SendButtonPrefC>();
    auto summary = std::make_unique<SummaryPrefC>();
    auto fonts = std::make_unique<FontPrefC>();
    auto sort = std::make_unique<SortPrefC>();

    // Addresses are compared, not fields: the accessor must give this very object, since a copy or
    // the built-in record would not see later changes to it.
    EXPECT_EQ(&GeneralPrefs(), general.get());
    EXPECT_EQ(&ReadPrefs(), reading.get());
    EXPECT_EQ(&AlertPrefs(), alerts.get());
    EXPECT_EQ(&SendButtonPrefs(), sendButtons.get());
    EXPECT_EQ(&SortPrefs(), sort.get());
    EXPECT_EQ(&SendPrefs(), send.get());
    EXPECT_EQ(&MailPrefs(), mail.get());
    EXPECT_EQ(&ReplyPrefs(), reply.get());
    EXPECT_EQ(&SigPrefs(), signatures.get());
    EXPECT_EQ(&AliasPrefs(), aliases.get());

    EXPECT_EQ(Str(general->FolderDirectory()), dir + "/Mail");
    // With nothing set, the save directory has the same path as the folder directory.
    EXPECT_EQ(Str(general->SaveDirectory()), dir + "/Mail");
    // A name that starts with a plus sign lies in the folder directory. The record keeps the short
    // form, and only the expanded accessor below turns "+mbox" into Mail/mbox under the test's
    // directory.
    EXPECT_EQ(Str(general->SaveFile()), "+mbox");
    EXPECT_EQ(Str(general->ArchiveFolder()), "+mbox");
    EXPECT_EQ(Str(general->ExpandedFolderDirectory()), dir + "/Mail");
    EXPECT_EQ(Str(general->ExpandedSaveFile()), dir + "/Mail/mbox");
    EXPECT_EQ(general->saveType, SAVE_BY_FOLDER);
    EXPECT_EQ(general->checkInterval, 60);
    EXPECT_EQ(general->recentFolderCount, 10);
    EXPECT_TRUE(general->scrollToNew && general->markNewAsUnread);
    EXPECT_TRUE(general->pwFieldFirst) << "the login dialog asks the password first";
    EXPECT_EQ(Str(general->printCommand), "pr | lp -s");
    // The placeholders and $MAIL are still in the text: reading the resource does not fill them
    // in.
    EXPECT_EQ(Str(general->popclientCommand), "popclient -3 -s -u %user -p %pass -o $MAIL");

    // In the order of Fields: 80 columns, wrapping on, 6 header rows, 30 body rows, no dividers
    // and view type 0, which is also what ViewTypeOf gives for a word it does not know.
    EXPECT_EQ(Fields(*reading), "80|1|6|30|0|0|x-www-browser %s|xtermexec Decrypt qrvdecrypt d %s|"
                                "xtermexec Authenticate qrvdecrypt a %s");
    EXPECT_EQ(Join(headers->displayedHeaders), "From,Date,To,Cc,Subject");
    // Only the number of built-in names is checked, so adding or removing one means changing it
    // here.
    EXPECT_EQ(headers->ignoredHeaders.Size(), 25u);
    EXPECT_EQ(Fields(*confirm), "11111111111");
    // The list's type is spelled out because the four pointers have different types, from which a
    // plain braced list could not work out a common one.
    for (RulePrefC* rules : std::initializer_list<RulePrefC*>{alerts.get(), icons.get(),
                                                              saveRules.get(), filing.get()})
        EXPECT_EQ(Fields(*rules), "1|");
    // Only these two have a resource that turns them off, alertIfNewMail and
    // enableAutomaticFiling. The icon and save rules have none, yet count as enabled in the loop
    // above.
    EXPECT_TRUE(alerts->HasSwitch() && filing->HasSwitch());
    EXPECT_FALSE(icons->HasSwitch() || saveRules->HasSwitch());
    // Joined, the two texts are empty only if both of them are.
    EXPECT_EQ(Str(buttons->buttonList) + Str(readButtons->buttonList), "");
    // The double bar after the first digit is the empty date format. Then come the seven columns,
    // with positions and widths of 0, a single blank as the status title, and lines and bytes
    // hidden.
    EXPECT_EQ(Fields(*summary), "1||0,0,0,0,[Number],1|1,0,0,0,[ ],1|2,0,0,0,[From],1|"
                                "3,0,0,0,[Subject],1|4,0,0,0,[Date],1|5,0,0,0,[Lines],0|"
                                "6,0,0,0,[Bytes],0");
    EXPECT_EQ(Fields(*fonts), "||||");
    EXPECT_EQ(Fields(*sort), "|");
    EXPECT_EQ(Str(send->ExpandedAutoSaveDir()), dir + "/Mail/.qrvcomp");
    // The path for copies is worked out even though the type checked below is FCC_NONE.
    EXPECT_EQ(Str(mail->ExpandedFccFolder()), dir + "/Mail/outgoing");
    EXPECT_EQ(Str(mail->ExpandedSendmailCmd()), "/usr/lib/sendmail");
    EXPECT_EQ(mail->fccType, FCC_NONE);
    EXPECT_EQ(Str(reply->attributionString), "%from wrote:");
    // This file and the personal alias file lie in the test's directory itself, not in the folder
    // directory below it.
    EXPECT_EQ(Str(signatures->ExpandedSignatureFile()), dir + "/.signature");
    EXPECT_EQ(Str(aliases->PersonalFileName()), dir + "/.mailrc");
    EXPECT_EQ(aliases->personalAliases.Size() + aliases->otherAliases.Size(), 0u);

    // Destroying the record must also make the accessor let go of it, or the two checks below
    // would use a dead object.
    sort.reset();
    EXPECT_NE(&SortPrefs(), nullptr) << "the built-in record answers again";
    // Reading the fields shows that the built-in record can really be used and holds the same
    // defaults as one made from an empty database.
    EXPECT_EQ(Fields(SortPrefs()), "|");
}

// Values that mean "not set" are left out, so the file keeps its line.
TEST_F(PrefRecordsTest, UnsetValuesAreNotWritten)
{
    // One line for each record to leave alone: the column count that is unset below, and the list
    // font that is not set at all. The records themselves read the database and not this file, so
    // the 72 is not loaded into them.
    Write("rc", "Quorvel*readingColumns:\t72\nQuorvel*XmList.fontList:\tfixed\n");
    ReadPrefC reading;
    // Three values outside the valid range: zero columns, a negative row count and a view type
    // beyond the known ones. The first must leave the 72 in place, and the other two must add no
    // line. The remaining fields keep their defaults and are written.
    reading.columns = 0;
    reading.headerRows = -2;
    reading.viewType = 7;
    ASSERT_TRUE(reading.WriteFile());
    FontPrefC fonts;
    // One field goes out under four resource names, as the last four expected lines show, so that
    // text widgets and the fixed font of rich text follow it. The fonts left empty add nothing.
    fonts.textFont = "9x15";
    ASSERT_TRUE(fonts.WriteFile());
    // Lines already in the file keep their places and new ones are added at the end in the order
    // they were written, so the reading record's lines come before the font lines.
    EXPECT_EQ(FileLines(),
              (std::vector<std::string>{
                  "Quorvel*readingColumns:\t72",
                  "Quorvel*XmList.fontList:\tfixed",
                  "Quorvel*readingBodyRows:\t30",
                  "Quorvel*readingWrapText:\tTrue",
                  "Quorvel*readingTextDividers:\tFalse",
                  "Quorvel*webBrowserCommand:\tx-www-browser %s",
                  "Quorvel*decryptCommand:\txtermexec Decrypt qrvdecrypt d %s",
                  "Quorvel*authenticationCommand:\txtermexec Authenticate qrvdecrypt a %s",
                  "Quorvel*textFontList:\t9x15",
                  "Quorvel*XmText.fontList:\t9x15",
                  "Quorvel*XmTextField.fontList:\t9x15",
                  "Quorvel*MimeRichTextC.fixedFont:\t9x15",
              }));
}

TEST_F(PrefRecordsTest, ReadingViewTypeWords)
{
    // Case does not matter, and "cont" is enough for type 2. A longer word is not cut down to fit:
    // "outlines" gives 0, as do the empty text and unknown words.
    const std::pair<const char*, int> cases[] = {
        {"outline", 1},  {"OUTLINE", 1}, {"Source", 3}, {"container", 2}, {"Continuous", 2},
        {"outlines", 0}, {"", 0},        {"flat", 0},   {"cont", 2}};
    for (const auto& [word, type] : cases)
        EXPECT_EQ(ReadPrefC::ViewTypeOf(word), type) << word;
}

// The sort record refuses a second rule for a folder; the rule records
// keep every distinct rule in the user's order.
TEST_F(PrefRecordsTest, RuleListsKeepTheirOrder)
{
    // The second rule for +in has other sort keys but the same folder, so it is dropped and the
    // first one stands.
    host.Put("folderSortKeys", "+in :: DATE(A);+in :: SUBJECT(A);+out :: NUMBER(D);");
    // A repeated pattern is dropped here as well, even with another folder: "^To: b" keeps +b and
    // not +c. The last rule has a blank pattern, which would match every message, so it is left
    // out too.
    host.Put("automaticFilingRules", "^To: b :: +b;^To: a :: +a;^To: b :: +c;   :: +all;");
    SortPrefC sort;
    AutoFilePrefC filing;
    EXPECT_EQ(Rules(sort.folderSortKeys), "+in=>DATE(A);+out=>NUMBER(D);");
    EXPECT_EQ(Rules(filing.rules), "^To: b=>+b;^To: a=>+a;");
    // Takes the rule at index 1 to index 0, so "^To: a" now comes before "^To: b". The write that
    // follows must keep this new order rather than the one that was read.
    ASSERT_TRUE(filing.rules.MoveRule(1, 0));
    ASSERT_TRUE(filing.WriteFile());
    // The switch is written along with the rules. Each rule starts on a line of its own after a
    // backslash and a line break, and the last one ends without a backslash so that the value
    // stops there.
    EXPECT_EQ(Read(rc), "Quorvel*enableAutomaticFiling:\tTrue\n"
                        "Quorvel*automaticFilingRules:\t\\\n^To: a\t:: +a;\\\n^To: b\t:: +b;\n");
}
