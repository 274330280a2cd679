// The font chooser's reading of X font names: family with foundry and a
// charset other than Latin-1, the style words, both size texts and the
// spacing, for well-formed, short and odd names.
#include <gtest/gtest.h>

#include "toolkit/FontRecordC.h"

#include <string>

// Builds a record from each name in a table and compares all its parts, then asks for single
// fields by number. Point sizes are stored in tenths, so 125 gives "12.5" and 5 gives "0.5".
// Spacing c or m counts as fixed and p as proportional, and the two names too short to have a
// spacing field count as fixed as well. A style without any words is shown as "-".
TEST(FontRecordC, NamesGiveTheirFamilyStyleSizesAndSpacing)
{
    const struct {
        const char* name;
        const char* family;
        const char* style;
        const char* pixel;
        const char* point;
        bool fixed;
    } cases[] = {
        {"-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1", "fixed (misc)", "medium", "13",
         "12", true},
        {"-adobe-helvetica-bold-o-normal--17-125-100-100-p-92-ISO8859-1", "helvetica (adobe)",
         "bold oblique", "17", "12.5", false},
        {"-misc-fixed-bold-i-semicondensed-sans-13-120-75-75-m-60-iso10646-1",
         "fixed (misc, iso10646 1)", "bold semicondensed sans italic", "13", "12", true},
        {"-b&h-lucida-medium-r-NORMAL-sans-10-100-75-75-p-58-iso8859-15",
         "lucida (b&h, iso8859 15)", "medium sans", "10", "10", false},
        {"-misc-fixed-----7-70-75-75-c-50-iso8859-1", "fixed (misc)", "-", "7", "7", true},
        {"-foundry-fam-w-r-normal--", "fam (foundry,  )", "w", "", "0", true},
        {"cursor", " (,  )", "-", "", "0", true},
        {"-a-b-c-d-e-f-1-5-0-0-p-1-r-e-extra-fields", "b (a, r e)", "c e f", "1", "0.5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FontRecordC record(c.name);
        EXPECT_EQ(record.name.data, std::string(c.name));
        EXPECT_EQ(record.family.data, std::string(c.family));
        EXPECT_EQ(record.style.data, std::string(c.style));
        EXPECT_EQ(record.pixelSize.data, std::string(c.pixel));
        EXPECT_EQ(record.pointSize.data, std::string(c.point));
        EXPECT_EQ(record.fixed, c.fixed);
    }
    // "-a-b" has two fields, so 15 lies past its end. That and number 0 both give an empty string.
    EXPECT_EQ(FontRecordC::Field("-a-b", 15).length, 0u);
    EXPECT_EQ(FontRecordC::Field("-a-b", 0).length, 0u);
}
