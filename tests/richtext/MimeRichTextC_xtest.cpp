// gtest first: the X headers define None.
#include <gtest/gtest.h>

#include "tests/support/RichTextHost.h"

#include <Xm/ScrolledW.h>

#include <cstdlib>

namespace {

TEST(MimeRichTextTree, Smoke)
{
    RichTextHost::AddResources({"*smoke.rowCount: 10", "*smoke.columnCount: 40"});
    RichTextHost host("smoke");
    host.widget->SetTextType(RichTextType::Enriched);
    host.widget->SetString(CharSpanC("Hello <bold>bold</bold> and <italic>italic</italic>\n\n"
                                     "<excerpt>quoted text that is long enough to wrap around the right edge of the widget</excerpt>\n\n"
                                     "<fixed>fixed</fixed> <x-color><param>red</param>red</x-color> http://example.org/x\n"));
    host.Show();
    SaveScreenshot(RichTextHost::GetDisplay(), "smoke");
    EXPECT_TRUE(host.widget->priv->realized);
}

}  // namespace
