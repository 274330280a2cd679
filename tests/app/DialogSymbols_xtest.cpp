// The four symbols of the message dialogs, three of them composed from one
// badge and their signs, draw as their full pictures did.
#include <gtest/gtest.h>

#include "app/DialogSymbols.h"
#include "tests/support/SamePicture.h"

#include <string>

TEST(DialogSymbols, EachDrawsAsItsFullPictureDid)
{
    const struct {
        DialogSymbol symbol;
        const char* file;
    } cases[] = {{DialogSymbol::Info, "info"},
                 {DialogSymbol::Question, "question"},
                 {DialogSymbol::Warning, "warning"},
                 {DialogSymbol::Error, "error"}};
    const std::string dir = QRV_SOURCE_DIR "/tests/app/dialog-symbols/";
    for (const auto& c : cases)
        EXPECT_TRUE(DrawsLikeFile(DialogSymbolPicture(c.symbol), dir + c.file + ".xpm"));
}
