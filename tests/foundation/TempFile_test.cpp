/*
 * Creates temporary files in a fresh directory that TMPDIR points to, then checks their names,
 * permissions and the fallback to /tmp.
 */
#include "foundation/TempFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

TEST(TempFile, CreatesPrivateFilesWithThePrefix)
{
    char dir[] = "/tmp/tmpfiletestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    setenv("TMPDIR", dir, 1);
    EXPECT_EQ(TempDirectory().Compare(dir), 0);
    StringC first, second;
    int fd = MakeTempFile(first, "safe.");
    ASSERT_GE(fd, 0);
    close(fd);
    FILE* fp = OpenTempFile(second, "comp.");
    ASSERT_NE(fp, nullptr);
    fclose(fp);
    EXPECT_TRUE(first.StartsWith(StringC(dir) + "/safe."));
    EXPECT_TRUE(second.StartsWith(StringC(dir) + "/comp."));
    EXPECT_NE(first.Compare(second), 0);
    struct stat st;
    ASSERT_EQ(stat(first.data, &st), 0);
    // Only the owner may read or write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    unsetenv("TMPDIR");
    EXPECT_EQ(TempDirectory().Compare("/tmp"), 0);
    StringC failed("x");
    EXPECT_EQ(MakeTempFile(failed, "dec.", "/nonexistent-dir"), -1);
    // A failed creation also clears the name, so no stale path is left in it.
    EXPECT_EQ(failed.length, 0u);
    // The directory must be empty before rmdir can remove it.
    unlink(first.data);
    unlink(second.data);
    rmdir(dir);
}
