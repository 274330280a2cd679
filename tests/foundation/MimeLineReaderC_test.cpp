#include "foundation/MimeLineReaderC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

struct PieceT {
    std::string text;
    bool lineStart;
    long start;
};

// The pieces of text from offset on, cut by the reader's rules one byte at
// a time: the model the reader must match.
std::vector<PieceT> ModelPieces(const std::string& text, size_t offset)
{
    std::vector<PieceT> pieces;
    bool lineStart = true;
    size_t pos = offset;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && end - pos < MimeLineReaderC::PIECE_SIZE) {
            if (text[end++] == '\n')
                break;
        }
        pieces.push_back({text.substr(pos, end - pos), lineStart, static_cast<long>(pos)});
        lineStart = text[end - 1] == '\n';
        pos = end;
    }
    return pieces;
}

// Short, long and empty lines, NUL bytes, a last line without a newline;
// long enough to cross many blocks.
std::string MixedText()
{
    std::mt19937 random(7);
    std::string text;
    while (text.size() < 40000) {
        size_t length = random() % 5 == 0 ? random() % 3000 : random() % 90;
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>(random() % 7 == 0 ? '\0' : 'a' + random() % 26);
        text += '\n';
    }
    return text + "tail";
}

FILE* StreamOf(const std::string& text)
{
    FILE* fp = std::tmpfile();
    EXPECT_NE(fp, nullptr);
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), fp), text.size());
    std::rewind(fp);
    return fp;
}

void ExpectPieces(MimeLineReaderC& in, const std::vector<PieceT>& pieces, long linesBefore)
{
    long lines = linesBefore;
    for (const PieceT& piece : pieces) {
        ASSERT_EQ(in.Next(), piece.text.size());
        EXPECT_EQ(std::string(in.Piece().data, in.Piece().length), piece.text);
        EXPECT_EQ(in.Piece().data[piece.text.size()], '\0');
        EXPECT_EQ(in.LineStart(), piece.lineStart);
        EXPECT_EQ(in.PieceStart(), piece.start);
        if (piece.lineStart)
            ++lines;
        EXPECT_EQ(in.Lines(), lines);
    }
    EXPECT_EQ(in.Next(), 0u);
    EXPECT_FALSE(in.Failed());
}

TEST(MimeLineReader, PiecesMatchTheByteModelAcrossBlocks)
{
    std::string text = MixedText();
    FILE* fp = StreamOf(text);
    MimeLineReaderC in(fp);
    ExpectPieces(in, ModelPieces(text, 0), 0);
    std::fclose(fp);
}

TEST(MimeLineReader, StartsWhereTheStreamStands)
{
    std::string text = MixedText();
    FILE* fp = StreamOf(text);
    ASSERT_EQ(fseeko(fp, 5000, SEEK_SET), 0);
    MimeLineReaderC in(fp);
    EXPECT_EQ(in.Position(), 5000);
    ExpectPieces(in, ModelPieces(text, 5000), 0);
    std::fclose(fp);
}

TEST(MimeLineReader, SeeksNearAndFarReadTheSameBytes)
{
    std::string text = MixedText();
    FILE* fp = StreamOf(text);
    MimeLineReaderC in(fp);
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i) {
        long here = in.Position();
        long offset = i % 2 ? static_cast<long>(random() % text.size())
                            : std::max(0L, here - static_cast<long>(random() % 300));
        ASSERT_TRUE(in.Seek(offset));
        EXPECT_EQ(in.Position(), offset);
        std::vector<PieceT> model = ModelPieces(text, offset);
        for (size_t p = 0; p < model.size() && p < 5; ++p) {
            ASSERT_EQ(in.Next(), model[p].text.size());
            EXPECT_EQ(std::string(in.Piece().data, in.Piece().length), model[p].text);
            EXPECT_EQ(in.LineStart(), model[p].lineStart);
        }
    }
    std::fclose(fp);
}

TEST(MimeLineReader, UnreadAndReturnGiveThePiecesAgain)
{
    std::string text = MixedText();
    FILE* fp = StreamOf(text);
    MimeLineReaderC in(fp);
    std::vector<PieceT> model = ModelPieces(text, 0);
    long lines = 0;
    for (size_t p = 0; p < model.size(); ++p) {
        ASSERT_EQ(in.Next(), model[p].text.size());
        if (model[p].lineStart)
            ++lines;
        if (p % 3 == 0) {
            ASSERT_TRUE(in.Unread());
            EXPECT_EQ(in.Position(), model[p].start);
            ASSERT_EQ(in.Next(), model[p].text.size());
            EXPECT_EQ(std::string(in.Piece().data, in.Piece().length), model[p].text);
            // A piece read again after a move counts as a line start.
            EXPECT_TRUE(in.LineStart());
            if (!model[p].lineStart)
                ++lines;
        }
        EXPECT_EQ(in.Lines(), lines);
    }
    std::fclose(fp);

    fp = StreamOf(text);
    MimeLineReaderC again(fp);
    again.Next();
    MimeLineReaderC::MarkT mark = again.Mark();
    for (int i = 0; i < 40; ++i)
        again.Next();
    ASSERT_TRUE(again.Return(mark));
    EXPECT_EQ(again.Lines(), mark.lines);
    ExpectPieces(again, ModelPieces(text, static_cast<size_t>(mark.position)), mark.lines);
    std::fclose(fp);
}

TEST(MimeLineReader, MaxLimitsAPieceWithoutLosingBytes)
{
    std::string text = MixedText();
    FILE* fp = StreamOf(text);
    MimeLineReaderC in(fp);
    std::string gathered;
    long max = 1;
    while (unsigned n = in.Next(max)) {
        EXPECT_LE(static_cast<long>(n), max);
        gathered.append(in.Piece().data, in.Piece().length);
        max = max % 700 + 1;
    }
    EXPECT_EQ(gathered, text);
    EXPECT_EQ(in.Position(), static_cast<long>(text.size()));
    EXPECT_EQ(in.Next(0), 0u);
    std::fclose(fp);
}

// A folder scan shares one reader with the messages' own reads of the
// stream: after any of them the reader goes on with its own bytes.
TEST(MimeLineReader, ReadsOnFromItsPlaceAfterOthersMovedTheStream)
{
    std::string text = MixedText();
    FILE* fp = StreamOf(text);
    MimeLineReaderC in(fp);
    std::mt19937 random(5);
    std::vector<PieceT> model = ModelPieces(text, 0);
    for (size_t p = 0; p < model.size(); ++p) {
        if (p % 4 == 1) {
            char scratch[700];
            ASSERT_EQ(fseeko(fp, static_cast<off_t>(random() % text.size()), SEEK_SET), 0);
            EXPECT_LE(std::fread(scratch, 1, random() % sizeof scratch, fp), sizeof scratch);
        }
        ASSERT_EQ(in.Next(), model[p].text.size()) << "piece " << p;
        EXPECT_EQ(std::string(in.Piece().data, in.Piece().length), model[p].text);
        EXPECT_EQ(in.PieceStart(), model[p].start);
    }
    EXPECT_EQ(in.Next(), 0u);
    std::fclose(fp);
}

// Where passing over lines up to one that begins with lead ends, from pos
// (a line start when atLineStart), the lines passed and the last two bytes
// passed over (tail as it was when fewer).
struct SkipT {
    size_t end;
    long lines;
    char tail[2];
};

SkipT ModelSkip(const std::string& text, size_t pos, bool atLineStart, char lead, const char* tail)
{
    SkipT skip{pos, 0, {tail[0], tail[1]}};
    while (skip.end < text.size() && !(atLineStart && text[skip.end] == lead)) {
        if (atLineStart)
            ++skip.lines;
        size_t newline = text.find('\n', skip.end);
        skip.end = newline == std::string::npos ? text.size() : newline + 1;
        atLineStart = true;
    }
    if (skip.end - pos >= 2)
        skip.tail[0] = text[skip.end - 2];
    else if (skip.end - pos == 1)
        skip.tail[0] = tail[1];
    if (skip.end > pos)
        skip.tail[1] = text[skip.end - 1];
    return skip;
}

// A body scan passes over lines by their first byte alone: a later piece of
// a long line that begins with the lead byte does not stop it, and a skip
// that begins inside a line finishes that line first.
TEST(MimeLineReader, SkipsWholeLinesUpToOneThatBeginsWithTheLead)
{
    // Every third line begins with the lead byte, and so does the second
    // piece of every long line; every other line holds it further on.
    const char lead = 'Q';
    std::string text = MixedText();
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size(); ++lineNumber) {
        size_t end = std::min(text.find('\n', start), text.size());
        if (lineNumber % 2 == 1 && end > start + 1)
            text[start + (end - start) / 2] = lead;
        if (lineNumber % 3 == 0 && end > start)
            text[start] = lead;
        if (end - start > MimeLineReaderC::PIECE_SIZE)
            text[start + MimeLineReaderC::PIECE_SIZE] = lead;
        start = end + 1;
    }
    FILE* fp = StreamOf(text);
    MimeLineReaderC in(fp);
    char tail[2] = {'<', '>'};
    bool atLineStart = true;
    int skips = 0;
    for (int i = 0; in.Position() < static_cast<long>(text.size()); ++i) {
        size_t pos = static_cast<size_t>(in.Position());
        long lines = in.Lines();
        SkipT model = ModelSkip(text, pos, atLineStart, lead, tail);
        in.SkipLinesNotStarting(lead, tail);
        ++skips;
        ASSERT_EQ(in.Position(), static_cast<long>(model.end)) << "skip " << i;
        EXPECT_EQ(in.Lines(), lines + model.lines);
        EXPECT_EQ(tail[0], model.tail[0]);
        EXPECT_EQ(tail[1], model.tail[1]);
        // Now and then the next piece is read cut short, so that the next
        // skip starts inside a line.
        std::vector<PieceT> pieces = ModelPieces(text, model.end);
        if (pieces.empty())
            break;
        long max = i % 3 == 0 ? 3 : -1;
        unsigned n = in.Next(max);
        std::string want = pieces[0].text.substr(0, max < 0 ? std::string::npos : 3);
        ASSERT_EQ(std::string(in.Piece().data, n), want);
        EXPECT_TRUE(in.LineStart());
        atLineStart = want.back() == '\n';
    }
    EXPECT_GT(skips, 10);
    EXPECT_FALSE(in.Failed());
    std::fclose(fp);
}

// Text held in memory is read as a stream of its bytes: the same pieces
// across blocks, the same moves (one past the end refused), the same
// skips; the text itself is left as it was.
TEST(MimeLineReader, TextInMemoryReadsAsAStreamOfItsBytes)
{
    const std::string text = MixedText();
    const std::string before = text;
    {
        MimeLineReaderC in{CharSpanC(text.data(), static_cast<unsigned>(text.size()))};
        ExpectPieces(in, ModelPieces(text, 0), 0);
    }
    MimeLineReaderC in{CharSpanC(text.data(), static_cast<unsigned>(text.size()))};
    std::mt19937 random(13);
    for (int i = 0; i < 200; ++i) {
        long here = in.Position();
        long offset = i % 2 ? static_cast<long>(random() % (text.size() + 1))
                            : std::max(0L, here - static_cast<long>(random() % 300));
        ASSERT_TRUE(in.Seek(offset));
        std::vector<PieceT> model = ModelPieces(text, static_cast<size_t>(offset));
        size_t p = 0;
        for (; p < model.size() && p < 5; ++p) {
            ASSERT_EQ(in.Next(), model[p].text.size());
            EXPECT_EQ(std::string(in.Piece().data, in.Piece().length), model[p].text);
            EXPECT_EQ(in.LineStart(), model[p].lineStart);
            EXPECT_EQ(in.PieceStart(), model[p].start);
        }
        if (p > 0 && i % 7 == 0) {
            ASSERT_TRUE(in.Unread());
            ASSERT_EQ(in.Next(), model[p - 1].text.size());
            EXPECT_EQ(std::string(in.Piece().data, in.Piece().length), model[p - 1].text);
        }
    }
    EXPECT_FALSE(in.Seek(static_cast<long>(text.size()) + 1));
    ASSERT_TRUE(in.Seek(0));
    long lines = in.Lines();
    char tail[2] = {'<', '>'};
    in.SkipLinesNotStarting('\0', tail);
    SkipT model = ModelSkip(text, 0, true, '\0', "<>");
    EXPECT_EQ(in.Position(), static_cast<long>(model.end));
    EXPECT_EQ(in.Lines(), lines + model.lines);
    EXPECT_EQ(tail[1], model.tail[1]);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(text, before);

    MimeLineReaderC empty{CharSpanC()};
    EXPECT_EQ(empty.Next(), 0u);
    EXPECT_TRUE(empty.Seek(0));
    EXPECT_FALSE(empty.Failed());
}

}  // namespace
