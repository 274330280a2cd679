/*
 * Checks the string's text together with its buffer bookkeeping, since capacity, increment and the
 * null-buffer state are part of the expected behavior. The tests build a string, edit it through
 * its own methods or through references to a part of it, and compare the bytes through a
 * std::string copy. The readers get their input from temporary streams, and the file test writes a
 * real file and reads it back. Several cases take the new text from the string being changed,
 * which works only if the source outlives the move of the buffer.
 */
#include "foundation/StringC.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

static std::string Text(const StringC& s)
{
    // Passing the length keeps embedded NULs. A null buffer and an empty text look the same here,
    // so tests that care check data themselves.
    return s.data ? std::string(s.data, s.length) : std::string();
}

// A stream over the given bytes, for the line and word readers.
static FILE* StreamOf(const std::string& bytes)
{
    FILE* fp = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), fp);
    // The rewind moves from writing to reading; without it the readers would start at the end of
    // the stream.
    rewind(fp);
    return fp;
}

TEST(StringC, GrowthDoublesTheStepFromThirtyTwoBytes)
{
    StringC s;
    EXPECT_EQ(s.capacity, 32u);
    EXPECT_EQ(s.increment, 64u);
    std::vector<unsigned> capacities;
    // 511 characters and the closing NUL fill 512 bytes exactly, so one more character would force
    // another growth.
    for (int i = 0; i < 511; ++i) {
        s += 'x';
        if (capacities.empty() || capacities.back() != s.capacity)
            capacities.push_back(s.capacity);
    }
    EXPECT_EQ(capacities, (std::vector<unsigned>{32, 64, 128, 256, 512}));
    EXPECT_EQ(s.length, 511u);

    StringC sized(300u);
    // Both capacities are multiples of 300 with room for the NUL: 301 bytes lead to 600, and 601
    // bytes lead to 900.
    EXPECT_EQ(sized.capacity, 600u);
    EXPECT_FALSE(sized.autoShrink);
    sized.Append(std::string(600, 'a').data(), 600);
    EXPECT_EQ(sized.capacity, 900u);
    EXPECT_EQ(StringC(0u).capacity, 32u);
}

TEST(StringC, LargeBuffersGrowByAtLeastHalf)
{
    StringC s;
    unsigned reallocations = 0;
    unsigned last = s.capacity;
    // With growth by at least half, going from 32768 to 8 MiB takes about 14 reallocations.
    // Doubling from 32 to 32768 takes 10 more, so the limit of 30 holds, while a fixed step of
    // 32768 would need some 256.
    for (unsigned i = 0; i < 8u * 1024 * 1024; ++i) {
        s += 'x';
        if (s.capacity != last) {
            if (last >= 32768) {
                EXPECT_GE(s.capacity, last + last / 2);
            }
            last = s.capacity;
            ++reallocations;
        }
    }
    EXPECT_EQ(s.capacity % 32768, 0u);
    EXPECT_LT(reallocations, 30u);
}

TEST(StringC, AssignAndClearAfterGrowthFollowTheShrinkRule)
{
    StringC s;
    for (int i = 0; i < 100; ++i)
        s += 'a';
    ASSERT_EQ(s.capacity, 128u);
    ASSERT_EQ(s.increment, 256u);
    // Assigning one character does not bring the buffer back to 32: the capacity becomes the old
    // increment, 256, and the increment doubles to 512. Clear(0) below starts from the same state
    // but returns to 32 and 64.
    s = "b";
    EXPECT_EQ(s.capacity, 256u);
    EXPECT_EQ(s.increment, 512u);
    EXPECT_EQ(Text(s), "b");

    StringC t;
    for (int i = 0; i < 100; ++i)
        t += 'a';
    t.Clear(0);
    EXPECT_EQ(t.capacity, 32u);
    EXPECT_EQ(t.increment, 64u);
    EXPECT_EQ(t.length, 0u);
}

TEST(StringC, NullSourcesGiveNoBuffer)
{
    StringC s(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.data, nullptr);
    EXPECT_EQ(s.capacity, 0u);
    FILE* fp = tmpfile();
    // Writing a string without a buffer counts as success and leaves the stream at position 0.
    EXPECT_TRUE(s.WriteFile(fp));
    EXPECT_EQ(ftell(fp), 0);
    fclose(fp);
    EXPECT_EQ(s.Compare(""), 0);
    // A null string compares equal to "" and yet does not start with it: without a buffer there is
    // nothing to match in.
    EXPECT_FALSE(s.StartsWith("", 0));
    // The first append to a null string allocates the starting capacity of 32.
    s += 'q';
    EXPECT_EQ(s.capacity, 32u);
    EXPECT_EQ(Text(s), "q");
    StringC copy(StringC(static_cast<const char*>(nullptr)));
    EXPECT_EQ(copy.data, nullptr);
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.data, nullptr);
}

TEST(StringC, SubStringReferencesReplaceInPlace)
{
    struct Case {
        const char* text;
        unsigned offset, count;
        const char* with;
        const char* expect;
    } cases[] = {
        {"abcdef", 2, 0, "XY", "abXYcdef"},  // count 0 inserts
        {"abcdef", 6, 0, "XY", "XYabcdef"},  // at the length: offset 0
        {"abcdef", 9, 3, "XY", "XYabcdef"}, {"abcdef", 1, 2, "", "adef"},
        {"abcdef", 4, 99, "Z", "abcdZ"},  // count cut to what remains
        {"abcdef", 0, 6, "new", "new"},
    };
    for (const Case& c : cases) {
        StringC s(c.text);
        // The call yields a reference to a part, and assigning to it rewrites the parent string.
        // With "abcdef", offset 1 and count 2, "bc" is replaced by nothing and "adef" remains.
        s(c.offset, c.count) = c.with;
        EXPECT_EQ(Text(s), c.expect) << c.text << " " << c.offset << "," << c.count;
    }
    StringC self("abcdef");
    // The source is part of the buffer being overwritten, so its characters have to survive until
    // they are copied.
    self = self(2, 3);
    EXPECT_EQ(Text(self), "cde");
    StringC inner("abcdef");
    // Replacing "a" by "def" moves the tail two places to the right. Read after that move, offset
    // 3 would give "bcd", so the source must be saved first.
    inner(0, 1) = inner(3, 3);  // the new text lies inside the parent
    EXPECT_EQ(Text(inner), "defbcdef");
    StringC none(static_cast<const char*>(nullptr));
    SubStringRefC ref = none(0, 5);
    EXPECT_EQ(ref.data, nullptr);
    EXPECT_EQ(ref.length, 0u);
    EXPECT_EQ(Text(StringC(StringC("hello")(1, 3))), "ell");
    EXPECT_EQ(Text(StringC("hello")(IndexRangeC(1, 2))), "el");
}

TEST(StringC, SpansFollowTheSubSpanRule)
{
    StringC s("hello");
    // Unlike a part reference, which falls back to offset 0, a span that starts past the end is
    // placed on the last character, here index 4, with length 0.
    CharSpanC tail = s.Span(10, 2);
    EXPECT_EQ(tail.data, s.data + 4);
    EXPECT_EQ(tail.length, 0u);
    EXPECT_EQ(s.Span(1, 100).length, 4u);
    StringC empty("");
    // An empty string has no last character, so the span stays at the start of the buffer.
    EXPECT_EQ(empty.Span(0, 3).data, empty.data);
}

TEST(StringC, EditingOperations)
{
    StringC s("abcdef");
    s.CutHead(2);
    EXPECT_EQ(Text(s), "cdef");
    // A count beyond the 4 remaining characters empties the string.
    s.CutTail(10);
    EXPECT_EQ(Text(s), "");
    StringC t(" \t\nab c\r \n");
    // Trim takes spaces, tabs and newlines. The carriage return is not among them, so it stops the
    // trimming at the right end.
    t.Trim();
    EXPECT_EQ(Text(t), "ab c\r");
    StringC blanks(" \t \n");
    blanks.Trim();
    EXPECT_EQ(Text(blanks), "");
    StringC mixed("Hello\xC9\xE9 World");
    // Case conversion is ASCII only: the bytes C9 and E9 stay as they are in both directions.
    mixed.ToLower();
    EXPECT_EQ(Text(mixed), "hello\xC9\xE9 world");
    mixed.ToUpper();
    EXPECT_EQ(Text(mixed), "HELLO\xC9\xE9 WORLD");
    // Clearing the top bit turns C9 into 49, which is 'I', and E9 into 69, which is 'i'.
    mixed.StripHighBits();
    EXPECT_EQ(Text(mixed), "HELLOIi WORLD");
    mixed.ReplaceChar('L', '_');
    EXPECT_EQ(Text(mixed), "HE__OIi WOR_D");
}

TEST(StringC, ReplaceAllNeverRescansInsertedText)
{
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expect;
    } cases[] = {
        {"Dear $NAME, $NAME", "$NAME", "<$NAME>", "Dear <$NAME>, <$NAME>"},
        {"one\\\ntwo\\\nthree", "\\\n", "", "onetwothree"},
        {"aaaa", "aa", "a", "aa"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
    };
    for (const Case& c : cases) {
        StringC s(c.text);
        // The search goes on behind the inserted text. "aaaa" with "aa" to "a" gives "aa";
        // scanning the result again would shrink it to "a". An empty pattern changes nothing.
        s.ReplaceAll(c.pattern, c.replacement);
        EXPECT_EQ(Text(s), c.expect) << c.text;
    }
    StringC self("a-b");
    // Each "-" is replaced by the original "a-b", so the replacement must not be read from the
    // half-edited string.
    self.ReplaceAll("-", self);  // the replacement is the string itself
    EXPECT_EQ(Text(self), "aa-bb");
}

TEST(StringC, ReadLineTrimsBlanksButNotCarriageReturns)
{
    struct Case {
        const char* input;
        bool trim;
        const char* expect;
        int result;
    } cases[] = {
        {"  ab\t\r\nnext", true, "ab\t\r", '\n'},
        {"  ab \t\nnext", true, "ab", '\n'},
        {"abc", false, "abc", EOF},
        {"a\tb  \n", false, "a\tb  ", '\n'},
    };
    for (const Case& c : cases) {
        FILE* fp = StreamOf(c.input);
        StringC s;
        // The result is the character that ended the line, or EOF when the stream ran out first.
        // In the first case the carriage return is no blank, so it also shields the tab before it
        // from trimming.
        EXPECT_EQ(s.ReadLine(fp, c.trim), c.result) << c.input;
        EXPECT_EQ(Text(s), c.expect) << c.input;
        fclose(fp);
    }
    FILE* fp = StreamOf("\n" + std::string(2500, 'z') + "\nlast");
    StringC none(static_cast<const char*>(nullptr));
    // Even an empty line gives a null string a buffer, so an empty line can be told from a string
    // never filled.
    EXPECT_EQ(none.ReadLine(fp), '\n');
    EXPECT_NE(none.data, nullptr);
    EXPECT_EQ(none.length, 0u);
    StringC joined("pre");
    // ReadLine appends to the text already there, and 2500 characters must arrive as one line.
    EXPECT_EQ(joined.ReadLine(fp), '\n');
    EXPECT_EQ(Text(joined), "pre" + std::string(2500, 'z'));
    EXPECT_EQ(joined.ReadLine(fp), EOF);
    // 3 characters of "pre", 2500 of the long line and 4 of "last".
    EXPECT_EQ(joined.length, 2507u);
    fclose(fp);
}

TEST(StringC, ReadWordSkipsBlanksAndReturnsTheEndingCharacter)
{
    FILE* fp = StreamOf(" \n\tfirst\tsecond");
    StringC s("old");
    // Unlike ReadLine, ReadWord replaces the old text, and newlines count as blanks to skip before
    // the word.
    EXPECT_EQ(s.ReadWord(fp), '\t');
    EXPECT_EQ(Text(s), "first");
    EXPECT_EQ(s.ReadWord(fp), EOF);
    EXPECT_EQ(Text(s), "second");
    fclose(fp);
}

TEST(StringC, FilesRoundTrip)
{
    char dir[] = "/tmp/strtestXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/f";
    // The explicit length of 17 keeps the embedded NUL and what follows it: 9 + 1 + 6 + 1 bytes.
    std::string bytes("line one\n\0binary\xff", 17);
    StringC out;
    out.Append(bytes.data(), static_cast<unsigned>(bytes.size()));
    ASSERT_TRUE(out.WriteFile(path.c_str()));
    StringC in("previous text");
    ASSERT_TRUE(in.ReadFile(path.c_str()));
    EXPECT_EQ(Text(in), bytes);
    ASSERT_TRUE(in.AppendFile(path.c_str()));
    EXPECT_EQ(Text(in), bytes + bytes);
    FILE* fp = fopen(path.c_str(), "r");
    StringC part;
    EXPECT_TRUE(part.AppendFile(fp, 4));
    // A short read reports false but still keeps the bytes it got, so part ends up with the whole
    // file.
    EXPECT_FALSE(part.AppendFile(fp, 100));  // only 13 bytes remain
    EXPECT_EQ(Text(part), bytes);
    fclose(fp);
    EXPECT_FALSE(in.ReadFile((std::string(dir) + "/missing").c_str()));
    unlink(path.c_str());
    rmdir(dir);
}

TEST(StringC, ConcatenationAndNumbers)
{
    StringC a("ab");
    EXPECT_EQ(Text(a + StringC("cd")), "abcd");
    EXPECT_EQ(Text("x" + a), "xab");
    EXPECT_EQ(Text(a + static_cast<const char*>(nullptr)), "ab");
    // A NUL given as a char is a real character and adds to the length.
    EXPECT_EQ((a + '\0').length, 3u);
    EXPECT_EQ(('\0' + a).length, 2u);
    EXPECT_EQ(Text(a + -12), "ab-12");
    EXPECT_EQ(Text(7 + a), "7ab");
    EXPECT_EQ(Text(a(0, 1) + a(1, 1)), "ab");
    StringC big(std::string(40, 'q').c_str());
    // 40 characters and the NUL need 41 bytes, which leads to the 64-byte step.
    EXPECT_EQ((big + "").capacity, 64u);
    StringC n;
    n += -5;
    // The value does not fit a signed 32-bit int, so it must be formatted as unsigned; it lands
    // right behind the "-5".
    n += 4000000000u;
    EXPECT_EQ(Text(n), "-54000000000");
    EXPECT_EQ(Text(SystemErrorText(ENOENT)), strerror(ENOENT));
}

TEST(StringC, CapacityControls)
{
    StringC s("abc");
    // The returned value is the number of characters that fit, one less than the capacity because
    // of the NUL. Asking for 1000 thus needs at least 1001 bytes.
    unsigned fits = s.SetCapacity(1000);
    EXPECT_EQ(fits, s.capacity - 1);
    EXPECT_GE(s.capacity, 1001u);
    s.AutoShrink(false);
    s.AutoShrink(true);  // switching on shrinks at once
    EXPECT_EQ(s.capacity, 32u);
    EXPECT_EQ(Text(s), "abc");
    char* owned = new char[6];
    strcpy(owned, "taken");
    // Adopt keeps this very pointer instead of a copy, so the test must not delete it. The
    // capacity follows from the text: 5 characters and the NUL.
    s.Adopt(owned);
    EXPECT_EQ(s.data, owned);
    EXPECT_EQ(s.capacity, 6u);
    s.Adopt(nullptr);
    EXPECT_EQ(s.data, nullptr);
}
