// Content types of files: the mime.types table, its re-reading, and the
// guess by name and by contents.
#include "mailstore/MimeTypes.h"

#include "tests/mailstore/StoreFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Checks how a file name, and where needed the file's contents, become a content type through a
// mime.types table. The fixture writes a small table and names it in MIMETYPES, which the lookups
// read, so a test can swap tables by changing that variable or rewriting the file. Guess wraps the
// lookup for comparison as a string. The variable is process-wide, so it is cleared after each
// test.
class MimeTypesTest : public StoreFiles {
protected:
    void SetUp() override
    {
        StoreFiles::SetUp();
        // The table holds one instance of each awkward form: a comment, a tab separator, a
        // continued line, htm claimed by two types, a type with no extension and an upper-case
        // extension. setenv copies the value, so the temporary path may go away afterwards.
        setenv("MIMETYPES",
               Write("types", "# comment line\n"
                              "application/pdf pdf\n"
                              "text/html\thtml htm \\\n   shtml\n"
                              "text/x-other htm txt2\n"
                              "\n"
                              "image/x-only-type\n"
                              "application/x-archive A\n")
                   .c_str(),
               1);
    }
    void TearDown() override
    {
        unsetenv("MIMETYPES");
        StoreFiles::TearDown();
    }
    std::string Guess(const std::string& name)
    {
        StringC type;
        GuessContentType(CharSpanC(name.c_str()), type);
        return Str(type);
    }
};

TEST_F(MimeTypesTest, TableFromTheFile)
{
    StringDictC& table = MimeTypes();
    // Entries are counted by extension, not by type: pdf, html, htm, shtml, txt2 and A make six,
    // the second htm adding nothing.
    EXPECT_EQ(table.count, 6u);
    EXPECT_EQ(Str(*table.ValueOf("htm")), "text/html");  // the first type stays
    EXPECT_EQ(Str(*table.ValueOf("shtml")), "text/html");
    EXPECT_EQ(Str(*table.ValueOf("txt2")), "text/x-other");
    StringC extension;
    // The type is matched whatever its case, and the first extension on its line is the one
    // returned.
    ExtensionForType("TEXT/HTML", extension);
    EXPECT_EQ(Str(extension), "html");
    ExtensionForType("image/x-only-type", extension);
    EXPECT_EQ(Str(extension), "");
}

TEST_F(MimeTypesTest, GuessByNameThenContents)
{
    Write("notes.txt", "hello\nSubject: hi\n");
    Write("plain", "just text\n");
    Write("lib.A", "lib");
    Write("empty", "");
    Write("mail", "From someone\nbody\n");
    Write("rich", "a<nl>b");
    Write("enriched", "<bold>b</bold>");
    // The byte ff can't occur in UTF-8, and that outweighs both the .txt name and the Subject
    // line; c3 a9 in the next two files is valid, so they still count as text or mail.
    Write("binary.txt", "x\nSubject: y\n\xff");
    Write("utf8", "caf\xc3\xa9 au lait\n");
    Write("utf8mail", "x\nSubject: caf\xc3\xa9\n");
    struct Case {
        std::string name;
        const char* type;
    } cases[] = {
        {"picture.GIF", "image/gif"},
        {Path("report.pdf"), "application/pdf"},
        {Path("lib.A"), "application/x-archive"},
        {"lib.a", "application/octet-stream"},
        {Path("notes.txt"), "message/rfc822"},
        {Path("plain"), "text/plain"},
        {Path("empty"), "text/plain"},
        {Path("missing"), "text/plain"},
        {Path("mail"), "message/rfc822"},
        {Path("rich"), "text/richtext"},
        {Path("enriched"), "text/enriched"},
        {Path("binary.txt"), "application/octet-stream"},
        {Path("utf8"), "text/plain"},
        {Path("utf8mail"), "message/rfc822"},
        {"/dir.c/README", "text/plain"},
        {"x.JPEG", "image/jpeg"},
        {"x.Cc", "text/plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Guess(c.name), c.type) << c.name;
}

TEST_F(MimeTypesTest, ReadAgainWhenChangedKeptWhenRemoved)
{
    // This guess also loads the old table, so the next one has to notice the rewrite.
    EXPECT_EQ(Guess("a.new"), "text/plain");
    // Rewritten in place within the same second.
    std::ofstream(Path("types")) << "application/x-ne new\n";
    EXPECT_EQ(Guess("a.new"), "application/x-ne");
    unlink(Path("types").c_str());
    EXPECT_EQ(Guess("a.new"), "application/x-ne");
}

TEST_F(MimeTypesTest, SystemTableIsRead)
{
    setenv("MIMETYPES", "/etc/mime.types", 1);
    EXPECT_EQ(Guess("a.pdf"), "application/pdf");
    EXPECT_EQ(Guess("a.png"), "image/png");
    EXPECT_EQ(Guess("a.html"), "text/html");
    EXPECT_EQ(Guess("a.tar"), "application/x-tar");
    StringC extension;
    ExtensionForType("image/png", extension);
    EXPECT_EQ(Str(extension), "png");
    // Needs a machine whose /etc/mime.types lists more than 500 extensions.
    EXPECT_GT(MimeTypes().count, 500u);
}

// Without MIMETYPES the user's ~/.mime.types comes first and the system's
// table types what it does not list; a MIMETYPES of the user's own is the
// one table there is.
TEST_F(MimeTypesTest, SystemTableAfterTheUsersOwn)
{
    Write(".mime.types", "application/x-own-pdf pdf\n");
    const char* home = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer from getenv.
    std::string oldHome = home ? home : "";
    setenv("HOME", Path("").c_str(), 1);
    unsetenv("MIMETYPES");
    EXPECT_EQ(Guess("report.pdf"), "application/x-own-pdf");
    EXPECT_EQ(Guess("picture.png"), "image/png");
    EXPECT_EQ(MimeTypes().count, 1u) << "the system's types are no menu entries";
    setenv("MIMETYPES", Path("types").c_str(), 1);
    EXPECT_EQ(Guess(Path("picture.png")), "text/plain");
    setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
