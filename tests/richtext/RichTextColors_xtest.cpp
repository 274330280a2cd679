// The invalid look of a rich-text field: the colours from its
// subresources, the focus, and the restore on the next change of text.
// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "richtext/RichTextColors.h"
#include "tests/support/RichTextHost.h"

namespace {

Pixel Named(const char* name)
{
    Display* d = RichTextHost::GetDisplay();
    XColor exact, screen;
    XAllocNamedColor(d, DefaultColormap(d, DefaultScreen(d)), name, &screen, &exact);
    return screen.pixel;
}

TEST(RichTextColors, InvalidUntilTheNextChangeThenNormalOnce)
{
    RichTextHost::AddResources({"*field.invalidBackground: red", "*field.invalidForeground: yellow",
                                "*field.background: gray90", "*field.foreground: navy"});
    RichTextHost host("field");
    host.widget->SetEditable(true);
    host.Show();
    MimeRichTextC* field = host.widget;

    // Marked twice, armed once: one change restores the colours.
    SetRichTextInvalidColors(field, true, true);
    SetRichTextInvalidColors(field, true, true);
    EXPECT_EQ(field->Background(), Named("red"));
    EXPECT_EQ(field->Foreground(), Named("yellow"));
    field->TypeText(CharSpanC("x"));
    EXPECT_EQ(field->Background(), Named("gray90"));
    EXPECT_EQ(field->Foreground(), Named("navy"));

    // Without restore the colours stay through changes.
    SetRichTextInvalidColors(field, true, false);
    field->TypeText(CharSpanC("y"));
    EXPECT_EQ(field->Background(), Named("red"));
    SetRichTextInvalidColors(field, false, false);
    EXPECT_EQ(field->Background(), Named("gray90"));

    // A field restored by hand is not restored again by a later change.
    SetRichTextInvalidColors(field, true, true);
    SetRichTextInvalidColors(field, false, false);
    field->SetBackground(Named("green"));
    field->TypeText(CharSpanC("z"));
    EXPECT_EQ(field->Background(), Named("green"));
}

}  // namespace
