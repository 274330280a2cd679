// The filter patterns: what each glob matches as a whole name, with the
// regular-expression characters that must stay plain.
#include <gtest/gtest.h>

#include "foundation/RegexC.h"
#include "toolkit/GlobToRegex.h"

#include <vector>

// Turns the glob into a regular expression and counts a Match result of zero or more as a pass, so
// only a negative result means the name was refused. The test below runs each glob against names
// it must accept and names it must refuse.
static bool Passes(const char* glob, const char* name)
{
    RegexC regex(GlobToRegex(glob));
    return regex.Match(StringC(name), 0) >= 0;
}

TEST(GlobToRegex, FiltersMatchWholeNames)
{
    // A pair of backslashes here is one in the glob: "\\*" reaches the converter as backslash and
    // star and accepts only a name that is a star.
    const struct {
        const char* glob;
        std::vector<const char*> pass;
        std::vector<const char*> fail;
    } cases[] = {
        {"*", {"a", "", ".hidden", "d/"}, {}},
        {"*.txt", {"a.txt", ".txt"}, {"a.txt.bak", "atxt", "a.tx"}},
        {"?.c", {"a.c"}, {"ab.c", ".c"}},
        {"\\*", {"*"}, {"a", "**"}},
        {"a\\?", {"a?"}, {"ab"}},
        {"*.c++", {"main.c++"}, {"main.c", "main.cc", "main.c+"}},
        {"x^y$z", {"x^y$z"}, {"xy", "y$z"}},
        {"(a|b)", {"(a|b)"}, {"a", "b"}},
        {"a.b", {"a.b"}, {"axb"}},
        {"[ab]*", {"apple", "b"}, {"cherry", ""}},
        {"[!ab]*", {"cherry"}, {"apple"}},
        {"[]x]", {"]", "x"}, {"y"}},
        {"[a", {"[a"}, {"a"}},
        {"back\\\\slash", {"back\\slash"}, {"backslash"}},
        {"end\\", {"end\\"}, {"end"}},
        {"\\w", {"w"}, {"a"}},
    };
    for (const auto& c : cases) {
        // Names the glob in a failure, since the expectations print only the name tried.
        SCOPED_TRACE(c.glob);
        for (const char* name : c.pass)
            EXPECT_TRUE(Passes(c.glob, name)) << name;
        for (const char* name : c.fail)
            EXPECT_FALSE(Passes(c.glob, name)) << name;
    }
}
