#include <gtest/gtest.h>

#include "content/PartialMsgC.h"

// Pieces are only pointed to: these stand-ins are never used as messages.
static MsgC* Piece(int& storage)
{
    return reinterpret_cast<MsgC*>(&storage);
}

TEST(PartialMsgC, MissingPiecesHoldNullUntilTheyArrive)
{
    int first, third, second;
    PartialMsgC set;
    EXPECT_EQ(0, set.total);
    EXPECT_EQ(nullptr, set.folder);

    // Pieces 1 and 3 of 3: the gap is a null entry, and a second gap is
    // another null (entries may repeat).
    set.total = 3;
    set.pieces.Append(Piece(first));
    set.pieces.Append(nullptr);
    set.pieces.Append(Piece(third));
    set.pieces.Append(nullptr);
    ASSERT_EQ(4u, set.pieces.count);
    EXPECT_EQ(nullptr, set.pieces[1]);
    EXPECT_EQ(Piece(third), set.pieces[2]);

    set.pieces.Replace(1, Piece(second));
    EXPECT_EQ(Piece(second), set.pieces[1]);
    EXPECT_EQ(Piece(first), set.pieces[0]);
}
