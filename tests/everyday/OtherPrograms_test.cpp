// The everyday in-box while other programs work on it and the store has
// it open: a delivery alone (procmail), mutt flagging messages or only marking
// them old and writing the folder back, a second process of the store
// marking everything read and saving, a program that lengthens one header
// in place; each followed by new mail, as a delivery brings it.  Then the
// store checks for new mail, deletes one message, marks one read and
// saves.  Python's reader finds what the other programs left, less the
// deleted message: every message once and whole.
#include "mailstore/MhFolderC.h"
#include "mailstore/MmdfFolderC.h"
#include "mailstore/MsgC.h"
#include "mailstore/UnixFolderC.h"
#include "tests/support/EverydayStore.h"
#include "tests/support/MuttCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/wait.h>

namespace {

enum class Company { Delivery, MuttFlags, MuttMarksOld, SecondStore, HeaderGrows };

const char* CompanyName(Company company)
{
    static const char* const names[] = {"Delivery", "MuttFlags", "MuttMarksOld", "SecondStore",
                                        "HeaderGrows"};
    return names[static_cast<int>(company)];
}

struct Case {
    Company company;
    StoreFormat format;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << CompanyName(c.company) << " on " << FormatName(c.format);
}

const char* const deletedId = "<everyday.9@example.org>";
const char* const readId = "<everyday.20@example.org>";

class OtherPrograms : public EverydayStoreTest, public testing::WithParamInterface<Case> {
protected:
    // The folder: the in-box for the Unix format, where other programs
    // meet it most; a folder of the folder directory for the others.
    std::string PlaceFolder()
    {
        format = GetParam().format;
        if (format == StoreFormat::Unix)
            folderName = PlaceInbox(format);
        else
            folderName = Place(format, "box", Content::Inbox);
        return folderName;
    }

    // New mail as a delivery brings it: procmail for the Unix file and the
    // MH folder, an append under the lock file for the MMDF file.
    void Deliver()
    {
        if (format == StoreFormat::Mmdf) {
            std::string lock = ShellWord(folderName + ".lock");
            Run("dotlockfile -l " + lock + " && cat " + ShellWord(EverydayFile("more.mmdf")) +
                " >> " + ShellWord(folderName) + " && dotlockfile -u " + lock);
            return;
        }
        // procmail delivers into an MH folder named with "/." after it.
        bool mh = format == StoreFormat::Mh;
        std::string rc = Write("procmailrc", std::string("SHELL=/bin/sh\n:0") + (mh ? "" : ":") +
                                                 "\n" + folderName + (mh ? "/." : "") + "\n");
        Run("formail -s procmail -m " + ShellWord(rc) + " < " +
            ShellWord(EverydayFile("more.mbox")));
    }

    void Mutt(const std::string& settings, const std::string& keys)
    {
        ASSERT_TRUE(
            MuttPush(dir, folderName, "", "set sort=mailbox-order move=no " + settings, keys))
            << "mutt is not installed";
    }

    // Another process of the store over the same folder: it marks every
    // message read and saves.
    void SecondStoreSaves()
    {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::unique_ptr<FolderC> folder;
            if (format == StoreFormat::Unix)
                folder = std::make_unique<UnixFolderC>(folderName.c_str(), false);
            else if (format == StoreFormat::Mmdf)
                folder = std::make_unique<MmdfFolderC>(folderName.c_str(), false);
            else
                folder = std::make_unique<MhFolderC>(folderName.c_str(), false);
            if (!folder->opened || !folder->Scan())
                _exit(2);
            for (unsigned i = 0; i < folder->MsgCount(); ++i)
                folder->MsgAt(i)->SetRead();
            _exit(folder->Save() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second process failed";
    }

    // Twenty bytes more in one header line of message 6, written over the
    // file (or the MH message's file) in place.
    void LengthenHeader()
    {
        std::string file = format == StoreFormat::Mh ? folderName + "/6" : folderName;
        Run("/usr/bin/python3 -c " +
            ShellWord("import sys\n"
                      "path = sys.argv[1]\n"
                      "text = open(path, 'rb').read()\n"
                      "old = b'\\nSubject: Minutes\\n'\n"
                      "new = b'\\nSubject: Minutes (with the new plan)\\n'\n"
                      "assert text.count(old) == 1\n"
                      "with open(path, 'r+b') as out:\n"
                      "    out.write(text.replace(old, new))\n") +
            " " + ShellWord(file));
    }

    MsgC* FindById(FolderC* folder, const std::string& id)
    {
        for (unsigned i = 0; i < folder->MsgCount(); ++i) {
            CharSpanC found = folder->MsgAt(i)->Id();
            if (std::string(found.data ? found.data : "", found.length) == id)
                return folder->MsgAt(i);
        }
        return nullptr;
    }

    StoreFormat format = StoreFormat::Unix;
    std::string folderName;
};

TEST_P(OtherPrograms, EveryMessageOnceAndWhole)
{
    PlaceFolder();
    FolderC* folder = Open(folderName);
    ASSERT_NE(folder, nullptr) << reports.AllText();
    ASSERT_EQ(folder->MsgCount(), 30u);
    if (folder->inBox)
        host.inBox = folder;

    switch (GetParam().company) {
    case Company::Delivery:
        break;
    case Company::MuttFlags:
        Mutt("", "<first-entry><flag-message><next-entry><next-entry><flag-message>"
                 "<sync-mailbox><quit>");
        break;
    case Company::MuttMarksOld:
        Mutt("mark_old=yes", "<quit>");
        break;
    case Company::SecondStore:
        SecondStoreSaves();
        break;
    case Company::HeaderGrows:
        LengthenHeader();
        break;
    }
    Deliver();
    const CensusT left = CensusOf(format, folderName, LineEnds::HeaderAsLf);
    ASSERT_EQ(left.size(), 33u) << "the other programs did not do their part";

    folder->NewMail();
    MsgC* doomed = FindById(folder, deletedId);
    ASSERT_NE(doomed, nullptr);
    doomed->SetDeleted();
    MsgC* read = FindById(folder, readId);
    ASSERT_NE(read, nullptr);
    read->SetRead();
    EXPECT_TRUE(folder->Save()) << reports.AllText();

    const CensusT want = CensusSelected(left, {deletedId}, false);
    EXPECT_EQ(CensusText(CensusOf(format, folderName, LineEnds::HeaderAsLf)), CensusText(want));
    EXPECT_EQ(folder->MsgCount(), want.size());
    // The store may say that it read a rewritten folder again; nothing
    // may have failed.
    for (const CapturingReporter::Entry& entry : reports.Entries())
        EXPECT_NE(entry.type, ERROR_MESSAGE) << entry.text;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (Company company : {Company::Delivery, Company::MuttFlags, Company::MuttMarksOld,
                            Company::SecondStore, Company::HeaderGrows}) {
        for (StoreFormat format : {StoreFormat::Unix, StoreFormat::Mmdf, StoreFormat::Mh})
            cases.push_back({company, format});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Everyday, OtherPrograms, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(CompanyName(info.param.company)) + "On" +
                                    FormatName(info.param.format);
                         });

}  // namespace
