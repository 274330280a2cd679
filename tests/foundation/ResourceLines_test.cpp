// Resource-file lines: what each writer puts on the stream, and values that
// X's resource manager reads back exactly as they were.
#include <gtest/gtest.h>

#include "foundation/ResourceLines.h"

#include <X11/Xresource.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The memory stream keeps text and size dependable only after a flush or a close, so fclose comes
// before the string is built. The explicit size lets a writer that puts out nothing give an empty
// string. The buffer is the caller's to free.
std::string Written(const std::function<bool(FILE*)>& write)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    EXPECT_TRUE(write(out));
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// The value the resource manager finds for name in the text.
std::string ReadBack(const std::string& text, const char* name)
{
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(text.c_str());
    char* type = nullptr;
    XrmValue value{};
    // The one name serves as both instance and class, so an entry written under that name matches.
    // value.addr points into the database, so the string is copied out before the database is
    // destroyed.
    std::string result = XrmGetResource(database, name, name, &type, &value)
                             ? std::string(static_cast<const char*>(value.addr))
                             : "(none)";
    XrmDestroyDatabase(database);
    return result;
}

}  // namespace

TEST(ResourceLines, EachWriterWritesItsLine)
{
    IntListC ints;
    ints.Add(3);
    ints.Add(-4);
    FloatListC floats;
    floats.Add(0.5f);
    StringListC strings;
    strings.Add(StringC("a\\b"));
    strings.Add(StringC("c"));
    // A backslash in a value is doubled, so x\y goes out as x\\y, while list elements are parted
    // by tabs. 4000000000 lies beyond a signed 32-bit int and 65535 is the top of a 16-bit
    // Dimension. An empty list writes nothing, not even its name.
    struct Case {
        std::function<bool(FILE*)> write;
        const char* line;
    } cases[] = {
        {[](FILE* f) { return WriteStringResource(f, "q.s", "x\\y"); }, "q.s:\tx\\\\y\n"},
        {[](FILE* f) { return WriteIntResource(f, "q.i", -7); }, "q.i:\t-7\n"},
        {[](FILE* f) { return WriteUnsignedResource(f, "q.u", 4000000000u); },
         "q.u:\t4000000000\n"},
        {[](FILE* f) { return WriteDimensionResource(f, "q.d", 65535); }, "q.d:\t65535\n"},
        {[](FILE* f) { return WriteFloatResource(f, "q.f", 1.25f); }, "q.f:\t1.250000\n"},
        {[](FILE* f) { return WriteBooleanResource(f, "q.b", false); }, "q.b:\tFalse\n"},
        {[](FILE* f) { return WriteShadowTypeResource(f, "q.t", 5); }, "q.t:\tShadow_Etched_In\n"},
        {[](FILE* f) { return WriteShadowTypeResource(f, "q.t", 6); }, "q.t:\tShadow_Etched_Out\n"},
        {[](FILE* f) { return WriteShadowTypeResource(f, "q.t", 8); }, "q.t:\tShadow_Out\n"},
        {[](FILE* f) { return WriteShadowTypeResource(f, "q.t", 7); }, "q.t:\tShadow_In\n"},
        {[](FILE* f) { return WriteOrientationResource(f, "q.o", 1); }, "q.o:\tVertical\n"},
        {[](FILE* f) { return WriteOrientationResource(f, "q.o", 2); }, "q.o:\tHorizontal\n"},
        {[&](FILE* f) { return WriteIntListResource(f, "q.l", ints); }, "q.l:\t3\t-4\n"},
        {[&](FILE* f) { return WriteFloatListResource(f, "q.l", floats); }, "q.l:\t0.500000\n"},
        {[&](FILE* f) { return WriteStringListResource(f, "q.l", strings); }, "q.l:\ta\\\\b\tc\n"},
        {[](FILE* f) { return WriteIntListResource(f, "q.l", IntListC()); }, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write), c.line);
}

TEST(ResourceLines, EscapedValuesReadBackUnchanged)
{
    // A bare newline would end the entry, and blanks after the colon would be skipped. "a\\nb"
    // holds a backslash and the letter n, which must not come back as a newline.
    for (const char* value : {"two\nlines", "back\\slash", "end\\", "\n", "a\\nb", "plain", " ",
                              " > ", "\tindent", " \\ "}) {
        std::string text = Written([&](FILE* f) { return WriteStringResource(f, "q.v", value); });
        // An unescaped backslash at the end of "end\\" would join this line to the value, and
        // q.next would be lost.
        text += "q.next:\tkept\n";
        EXPECT_EQ(ReadBack(text, "q.v"), value) << text;
        EXPECT_EQ(ReadBack(text, "q.next"), "kept") << text;
    }
}
