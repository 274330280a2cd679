// Directory folders built and changed by nmh's own tools, for the tests
// of the folder and of its messages: a private profile whose Path is
// "Mail", the folder "Mail/inbox", and small messages numbered n.
#ifndef QRV_TESTS_MAILSTORE_NMHFOLDERTEST_H
#define QRV_TESTS_MAILSTORE_NMHFOLDERTEST_H

#include "mailstore/FolderC.h"
#include "mailstore/MsgC.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/mailstore/TestFolder.h"
#include "tests/support/CapturingReporter.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

inline std::string Mail(int n, const std::string& body = "")
{
    std::string id = std::to_string(n);
    return "From: sender" + id + "@example.org\nTo: user@example.org\nSubject: message " + id +
           "\nMessage-ID: <" + id + "@example.org>\n\n" +
           (body.empty() ? "Body " + id + "\n" : body);
}

class NmhFolderTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.home = dir;
        mkdir(Path("Mail").c_str(), 0700);
        Write("profile", "Path: " + Path("Mail") + "\n");
        folder = Path("Mail/inbox");
    }

    // Runs an nmh tool with the private profile; its output.
    std::string Nmh(const std::string& command) const
    {
        std::string line = "HOME='" + dir + "' MH='" + Path("profile") + "' /usr/bin/mh/" +
                           command + " 2>&1";
        std::string out;
        if (FILE* p = popen(line.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
                out.append(buffer, n);
            pclose(p);
        }
        return out;
    }

    // Incorporates messages from..to into the folder through nmh.
    void Inc(int from, int to)
    {
        std::string box;
        for (int n = from; n <= to; ++n)
            box += "From sender" + std::to_string(n) + "@example.org Mon Dec 14 10:00:00 2026\n" +
                   Mail(n) + "\n";
        Write("in.mbox", box);
        Nmh("inc +inbox -file '" + Path("in.mbox") + "' -notruncate -nochangecur");
    }

    // The subjects nmh's scan lists, one line each.
    std::string Subjects() const { return Nmh("scan +inbox -format '%(msg) %{subject}'"); }

    static std::vector<int> Numbers(FolderC& f)
    {
        std::vector<int> numbers;
        for (unsigned i = 0; i < f.MsgCount(); ++i)
            numbers.push_back(f.MsgAt(i)->Number());
        return numbers;
    }

    RowHost host;
    CapturingReporter reporter;
    std::string folder;
};

#endif
