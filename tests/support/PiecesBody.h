// A composition body for the sending code's tests: a list of pieces, each
// a text or an attachment, with the document's tests answered from them.
#ifndef QRV_TESTS_SUPPORT_PIECESBODY_H
#define QRV_TESTS_SUPPORT_PIECESBODY_H

#include "compose/BodyDocumentC.h"
#include "compose/SendPartC.h"

#include <string>
#include <vector>

// Holds texts and attachments in one ordered list and works out most answers about the document
// from it, so a test only has to fill the list. The markup answers come from a flag the test sets,
// and the form and column arguments are ignored. A reader calls ResetPieces and then NextPiece
// until it returns false; that cursor is state kept between calls. Parts are held as plain
// pointers and not deleted here, so they must outlive the body.
class PiecesBody : public BodyDocumentC {
public:
    struct Piece {
        std::string text;
        const SendPartC* part = nullptr;
    };

    void AddText(const std::string& text) { pieces.push_back({text, nullptr}); }
    void AddPart(const SendPartC* part) { pieces.push_back({"", part}); }

    bool IsEmpty() const override { return GetString(TextForm::Plain, 0).length == 0; }
    bool HasGraphics() const override
    {
        for (const Piece& p : pieces)
            if (p.part)
                return true;
        return false;
    }
    bool HasMarkup() const override { return markup; }
    bool IsPlainText() const override { return !markup; }
    bool Has8BitText() const override
    {
        // The cast matters where char is signed: byte 0xE9 would read as -23 and miss the test.
        for (const Piece& p : pieces)
            for (char c : p.text)
                if (static_cast<unsigned char>(c) >= 128)
                    return true;
        return false;
    }
    bool IsOnlyGraphic() const override { return OnlyGraphic() != nullptr; }
    const SendPartC* OnlyGraphic() const override
    {
        const SendPartC* only = nullptr;
        for (const Piece& p : pieces) {
            // Empty texts are passed over, so "", part, "" still yields the part, while other text
            // or a second part yields null.
            if (!p.part && !p.text.empty())
                return nullptr;
            if (p.part && only)
                return nullptr;
            if (p.part)
                only = p.part;
        }
        return only;
    }
    StringC GetString(TextForm, int) const override
    {
        StringC out;
        for (const Piece& p : pieces) {
            if (p.part)
                p.part->PartSummary(out);
            else
                out += StringC(p.text.c_str());
        }
        return out;
    }
    int ColumnCount() const override { return 80; }
    void ResetPieces() override { next = 0; }
    bool NextPiece(TextForm, int, BodyPieceC& piece) override
    {
        if (next >= pieces.size())
            return false;
        piece.text = pieces[next].text.c_str();
        piece.part = pieces[next].part;
        ++next;
        return true;
    }

    std::vector<Piece> pieces;
    bool markup = false;

private:
    size_t next = 0;
};

#endif
