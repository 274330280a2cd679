// The surroundings of the everyday tests of the mail store: the in-box
// that EverydayInbox.py makes with Python's email package, a private home, folder directory and
// temporary directory per case, folders of every format filled with it, a private Dovecot for the
// IMAP folders (started once per process), and the application's side of the store.  Folders are
// reached through the folder factory, as the application reaches them.
#ifndef QRV_TESTS_SUPPORT_EVERYDAYSTORE_H
#define QRV_TESTS_SUPPORT_EVERYDAYSTORE_H

#include "mailstore/FolderC.h"
#include "mailstore/FolderPrefC.h"
#include "mailstore/ImapServerC.h"
#include "mailstore/LoginCache.h"
#include "tests/mailstore/ImapPeers.h"
#include "tests/support/CapturingReporter.h"
#include "tests/support/MailCensus.h"
#include "tests/support/StoreHosts.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <grp.h>
#include <memory>
#include <ostream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

enum class StoreFormat { Unix, Mmdf, Mh, Imap };

inline const char* FormatName(StoreFormat format)
{
    static const char* const names[] = {"Unix", "Mmdf", "Mh", "Imap"};
    return names[static_cast<int>(format)];
}

inline void PrintTo(StoreFormat format, std::ostream* out)
{
    *out << FormatName(format);
}

// The files EverydayInbox.py wrote into QRV_EVERYDAY_INBOX as the tests
// were built: inbox.mbox, inbox.mmdf and inbox.mh/ (the in-box), the same
// for more (new mail for it), outgoing.headers, outgoing.body and
// outgoing.mbox (a message being sent), and their censuses.
inline std::string EverydayFile(const std::string& name)
{
    return std::string(QRV_EVERYDAY_INBOX) + "/" + name;
}

// The application as the store sees it: private directories, IMAP in use,
// no questions, new mail kept as it is.
class EverydayHostC : public StoreHostsC {
public:
    StringC HomeDirectory() override { return home.c_str(); }
    StringC FolderDirectory() override { return folders.c_str(); }
    StringC MailSpoolPath() override { return spool.c_str(); }
    bool UsingImap() override { return true; }
    bool ConfirmFolderType() override { return false; }
    bool MarkNewAsUnread() override { return false; }
    bool ScrollToNew() override { return false; }
    FolderC* InBox() override { return inBox; }

    std::string home, folders, spool = "/nonexistent/spool";
    FolderC* inBox = nullptr;
};

class EverydayStoreTest : public TempDirTest {
protected:
    EverydayStoreTest() : TempDirTest("everyday") {}

    // What a folder is made with: the fixture in-box, the new mail, or
    // nothing (the folder is not made; the factory makes it when asked).
    enum class Content { Inbox, More, None };

    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_EQ(access(EverydayFile("inbox.census").c_str(), R_OK), 0)
            << "the everyday in-box was not made";
        const char* tmp = std::getenv("TMPDIR");
        processTmp = tmp ? tmp : "";
        for (const char* sub : {"home", "home/Mail", "tmp"})
            mkdir(Path(sub).c_str(), 0700);
        host.home = Path("home");
        host.folders = Path("home/Mail");
        setenv("HOME", host.home.c_str(), 1);
        setenv("TMPDIR", Path("tmp").c_str(), 1);
        asker.logins.assign(8, {"testuser", "secret"});
        // The mailbox names of this case on the process's server.
        unique = dir.substr(dir.rfind('.') + 1);
    }

    void TearDown() override
    {
        host.inBox = nullptr;
        for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
            FolderPrefs().FolderClosed(*it);
            delete *it;
        }
        opened.clear();
        CloseImapServers();
        if (dovecot)
            ForgetLogin(dovecot->address.c_str());
        TempDirTest::TearDown();
    }

    // Makes the folder called name in the format with the content; returns
    // the name the factory knows it by (a path, or "{server}mailbox").
    std::string Place(StoreFormat format, const std::string& name, Content content)
    {
        std::string from = content == Content::More ? "more" : "inbox";
        if (format == StoreFormat::Imap) {
            std::string mailbox = name + "-" + unique;
            if (content != Content::None)
                PutOnServer(from + ".mbox", mailbox);
            return "{" + Dovecot().address + "}" + mailbox;
        }
        std::string path = Path("home/Mail/" + name);
        if (content == Content::None)
            return path;
        static const char* const suffixes[] = {".mbox", ".mmdf", ".mh"};
        Run("cp -r " + ShellWord(EverydayFile(from + suffixes[static_cast<int>(format)])) + " " +
            ShellWord(path));
        return path;
    }

    // Makes the in-box in the format (a Unix file or the server's INBOX)
    // with the fixture in-box; returns its name, which the spool names.
    std::string PlaceInbox(StoreFormat format)
    {
        if (format != StoreFormat::Imap) {
            host.spool = Place(format, "inbox", Content::Inbox);
            return host.spool;
        }
        PutOnServer("inbox.mbox", "inbox");
        host.spool = "{" + Dovecot().address + "}INBOX";
        return host.spool;
    }

    // A copy of the fixture's file as the server's mailbox, owned by the
    // user the server's mail processes run as.
    void PutOnServer(const std::string& fixtureFile, const std::string& mailbox)
    {
        std::string file = Dovecot().dir + "/home/testuser/mail/" + mailbox;
        Run("cp " + ShellWord(EverydayFile(fixtureFile)) + " " + ShellWord(file));
        OwnByMailUser(file);
    }

    // The folder of that name through the factory, scanned, and recorded to
    // be closed after the case; null when it cannot be had.
    FolderC* Open(const std::string& name, bool create = false)
    {
        errno = 0;
        FolderC* folder = FolderPrefs().GetFolder(StringC(name.c_str()), create);
        if (!folder)
            return nullptr;
        if (std::find(opened.begin(), opened.end(), folder) == opened.end())
            opened.push_back(folder);
        if (!folder->scanned && !folder->Scan())
            return nullptr;
        return folder;
    }

    // What Python reads in the folder of that name (as Place gave it).
    CensusT CensusOf(StoreFormat format, const std::string& name, LineEnds ends)
    {
        if (format == StoreFormat::Imap) {
            int status = -1;
            CensusT census = ImapCensus(dovecot->address, "testuser", "secret",
                                        name.substr(name.find('}') + 1), &status);
            EXPECT_EQ(status, 0) << "the IMAP census of " << name << " failed";
            return census;
        }
        static const CensusFormat census[] = {CensusFormat::Mbox, CensusFormat::Mmdf,
                                              CensusFormat::Mh};
        int status = -1;
        CensusT lines = LocalCensus(census[static_cast<int>(format)], name, ends, &status);
        EXPECT_EQ(status, 0) << "the census of " << name << " failed";
        return lines;
    }

    // The census of the fixture's files: "inbox", "more" or "outgoing".
    static CensusT FixtureCensus(const std::string& which, LineEnds ends)
    {
        static const char* const suffixes[] = {"", "-exact", "-lf"};
        return CensusLines(
            TempDirTest::Read(EverydayFile(which + ".census" + suffixes[static_cast<int>(ends)])));
    }

    // The process's private Dovecot, started on first use in the process's
    // temporary directory (the case's is private to root).
    DovecotPeer& Dovecot()
    {
        static std::unique_ptr<DovecotPeer> server;
        if (!server) {
            std::string caseTmp = Path("tmp");
            setenv("TMPDIR", processTmp.c_str(), 1);
            server = std::make_unique<DovecotPeer>();
            bool started = server->Start({{"testuser", "secret"}}, "");
            setenv("TMPDIR", caseTmp.c_str(), 1);
            EXPECT_TRUE(started) << server->Log();
        }
        dovecot = server.get();
        return *server;
    }

    void Run(const std::string& command)
    {
        int status = -1;
        std::string out = CommandOutput(command + " 2>&1", &status);
        EXPECT_EQ(status, 0) << command << "\n" << out;
    }

    static void OwnByMailUser(const std::string& file)
    {
        struct passwd* nobody = getpwnam("nobody");
        uid_t uid = nobody ? nobody->pw_uid : 0;
        struct group* nogroup = getgrnam("nogroup");
        gid_t gid = nogroup ? nogroup->gr_gid : 0;
        EXPECT_EQ(chown(file.c_str(), uid, gid), 0) << file;
    }

    EverydayHostC host;
    TestAsker asker;
    CapturingReporter reports;
    std::vector<FolderC*> opened;
    DovecotPeer* dovecot = nullptr;
    std::string unique;
    std::string processTmp;
};

#endif
