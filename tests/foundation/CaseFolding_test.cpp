// Letters compared without regard to case in every script: the folding of
// single letters, and the search that finds a pattern in any mix of cases,
// at every place of a text, among bytes that are not UTF-8.
#include <gtest/gtest.h>

#include "foundation/CaseFolding.h"

#include <cstring>
#include <string>

namespace {

TEST(CaseFolding, EachLetterFoldsToOne)
{
    struct {
        unsigned code, folded;
    } cases[] = {
        {'A', 'a'},      {'a', 'a'},       {'@', '@'},       {0xDC, 0xFC},     // Ü
        {0xFC, 0xFC},    {0xCB, 0xEB},     {0x3A9, 0x3C9},   {0x3A3, 0x3C3},   // Ë Ω Σ
        {0x3C2, 0x3C3},  {0x1E9E, 0xDF},   {0xDF, 0xDF},     {0x212A, 'k'},    // ς ẞ ß K
        {0x17F, 's'},    {0x130, 0x130},   {0x131, 0x131},   {0x100, 0x101},   // ſ İ ı Ā
        {0x101, 0x101},  {0x410, 0x430},   {0x13A0, 0x13A0}, {0xAB70, 0x13A0}, // А Ꭰ ꭰ
        {0x10400, 0x10428}, {0x1F600, 0x1F600}, {0xFF21, 0xFF41}, {0x1C5, 0x1C6},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(SimpleCaseFold(entry.code), entry.folded) << std::hex << entry.code;
}

bool Finds(const std::string& pattern, const std::string& text)
{
    return CaselessFinderC(pattern.data(), pattern.size()).In(text.data(), text.size());
}

TEST(CaseFolding, FindsThePatternInAnyCase)
{
    struct {
        const char* pattern;
        const char* text;
        bool found;
    } cases[] = {
        {"MÜLLER", "Herr Müller", true},
        {"MüLLER", "HERR MÜLLER", true},
        {"müller", "Herr MÜLLER", true},
        {"ZOË", "Zoë", true},
        {"GRüSSE", "Viele Grüße", false},  // ß is not "SS"
        {"GRüßE", "VIELE GRÜSSE", false},
        {"GRÜẞE", "viele grüße", true},
        {"ΩΜΈΓΑ", "ωμέγα", true},
        {"ΣΟΦΌΣ", "σοφός", true},  // a final sigma is a sigma
        {"σοφοσ", "ΣΟΦΌΣ", false},  // but an accent is no case
        {"kelvin", "\xe2\x84\xaa" "ELVIN", true},
        {"é", "e", false},
        {"Ü", "\xdc", false},  // a Latin-1 byte is no letter
        {"\xdc", "x\xdcx", true},
        {"\xdc", "\xfc", false},
        {"ü", "u\xcc\x88", false},  // a combined form is another text
        {"", "", true},
        {"ab", "a", false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Finds(entry.pattern, entry.text), entry.found)
            << entry.pattern << " in " << entry.text;
}

// The pattern at every place of texts of up to a few dozen characters,
// among near misses that hold all of it but its last letter, and after a
// stray byte that would begin a character the text does not finish.
TEST(CaseFolding, FindsThePatternAtEveryPlace)
{
    const std::string pattern = "Straße Ärger", written = "STRAẞE äRGER";
    const std::string nearMiss = "straße ärge#";
    for (const std::string lead : {"", "\xe2\x82", "\xc3"}) {
        for (size_t places = 0; places < 5; ++places) {
            std::string before = lead;
            for (size_t i = 0; i < places; ++i)
                before += nearMiss;
            EXPECT_FALSE(Finds(pattern, before)) << places;
            EXPECT_TRUE(Finds(pattern, before + written)) << places;
            EXPECT_TRUE(Finds(pattern, before + written + nearMiss)) << places;
            EXPECT_FALSE(Finds(pattern, before + written.substr(0, written.size() - 1)))
                << places;
        }
    }
}

}  // namespace
