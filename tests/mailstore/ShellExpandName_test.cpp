// Expanding one typed name: its blanks stay inside it, a pattern becomes
// the names it matches, the folder abbreviations, and the refusals that
// keep the name as it was given.
#include <gtest/gtest.h>

#include "mailstore/ShellExpand.h"
#include "tests/mailstore/StoreFiles.h"
#include "tests/support/StoreHosts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Supplies the directory that a leading "+" or "=" stands for.
class FolderHost : public StoreHostsC {
public:
    StringC FolderDirectory() override { return folders.c_str(); }
    std::string folders;
};

class ShellExpandName : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        host.folders = Path("Mail");
        setenv("HOME", dir.c_str(), 1);
        setenv("QRV_TEST_DIR", dir.c_str(), 1);
    }

    // Returns the list of names rather than one joined text, so a blank inside a name cannot be
    // mistaken for a break between two. The call needs its leading "::" because the fixture bears
    // the function's name.
    std::vector<std::string> Expand(const std::string& name)
    {
        StringListC names;
        names.AllowDuplicates(true);
        ::ShellExpandName(name.c_str(), names);
        std::vector<std::string> out;
        for (unsigned i = 0; i < names.Size(); i++)
            out.push_back(Str(*names[i]));
        return out;
    }

    FolderHost host;
};

TEST_F(ShellExpandName, OneNameKeepsItsBlanksAndPatternsGiveSeveral)
{
    Write("a.c", "");
    Write("b.c", "");
    // The commands in the cases would create this file if anything ran them.
    std::string touched = Path("P");
    // Quotes and backslashes are removed once they have done their work. A name with a command, a
    // ";" or an assigning "${HOME:=x}" is refused whole: even its "~/" stays as typed.
    const struct {
        std::string name;
        std::vector<std::string> names;
    } cases[] = {
        {"~/My File", {Path("My File")}},
        {"$QRV_TEST_DIR/two  blanks\tand tab", {Path("two  blanks\tand tab")}},
        {"~/'quoted  one'", {Path("quoted  one")}},
        {"~/escaped\\ one", {Path("escaped one")}},
        {"$QRV_TEST_DIR/*.c", {Path("a.c"), Path("b.c")}},
        {"+inbox", {Path("Mail/inbox")}},
        {"=box with blank", {Path("Mail/box with blank")}},
        {"plain name", {"plain name"}},
        {"~/$(touch " + touched + ")", {"~/$(touch " + touched + ")"}},
        {"~/`touch " + touched + "`", {"~/`touch " + touched + "`"}},
        {"~/a;b", {"~/a;b"}},
        {"${HOME:=x}", {"${HOME:=x}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Expand(c.name), c.names);
    }
    EXPECT_NE(access(touched.c_str(), F_OK), 0);
    // The refused assignment must not have changed HOME.
    EXPECT_EQ(std::string(std::getenv("HOME")), dir);
}

}  // namespace
