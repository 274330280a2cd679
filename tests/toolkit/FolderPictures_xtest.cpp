// Each of the sixteen folder pictures, composed from the folder and its
// marks, draws as the full picture of its case did.
#include <gtest/gtest.h>

#include "tests/support/SamePicture.h"
#include "toolkit/FolderPictures.h"

#include <string>

TEST(FolderPictures, EachCaseDrawsAsItsFullPictureDid)
{
    const char* const cases[8] = {"in-box", "in-box-new", "in-box-shown", "in-box-shown-new",
                                  "folder", "folder-new", "folder-shown", "folder-shown-new"};
    const std::string dir = QRV_SOURCE_DIR "/tests/toolkit/folder-pictures/";
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_TRUE(DrawsLikeFile(LargeFolderPictures()[i], dir + "large-" + cases[i] + ".xpm"));
        EXPECT_TRUE(DrawsLikeFile(SmallFolderPictures()[i], dir + "small-" + cases[i] + ".xpm"));
    }
    EXPECT_EQ(LargeFolderPictures(), LargeFolderPictures()) << "composed once";
}
