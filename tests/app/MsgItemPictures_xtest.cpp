// Each of the thirteen status pictures, composed from the envelope, the
// mark of its state and the MIME mark, draws as its full picture did.
#include <gtest/gtest.h>

#include "app/MsgItemPictures.h"
#include "tests/support/SamePicture.h"

#include <string>

TEST(MsgItemPictures, EachStateDrawsAsItsFullPictureDid)
{
    const char* const names[] = {"viewed",      "viewed-mime", "deleted",  "deleted-mime", "saved",
                                 "saved-mime",  "partial",     "new",      "new-mime",     "unread",
                                 "unread-mime", "read",        "read-mime"};
    static_assert(sizeof names / sizeof names[0] == static_cast<size_t>(MsgPicture::Count),
                  "a file per picture");
    const std::string dir = QRV_SOURCE_DIR "/tests/app/msg-pictures/";
    for (size_t i = 0; i < static_cast<size_t>(MsgPicture::Count); ++i)
        EXPECT_TRUE(
            DrawsLikeFile(MsgPictureData(static_cast<MsgPicture>(i)), dir + names[i] + ".xpm"));
}
