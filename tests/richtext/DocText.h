// Views of a rich-text document for tests: its text, its runs with their
// font codes, and a graphic that records what the document does with it.
#ifndef QRV_TESTS_RICHTEXT_DOCTEXT_H
#define QRV_TESTS_RICHTEXT_DOCTEXT_H

#include "richtext/MimeRichTextP.h"
#include "richtext/RichGraphicC.h"

#include <string>

// The lines' text joined by "\n"; a graphic is "@".
inline std::string DocText(const RichDocC& doc)
{
    std::string out;
    for (TextLineC* line = doc.firstLine; line; line = line->next) {
        if (line != doc.firstLine)
            out += '\n';
        for (int r = 0; r < line->runs.Count(); ++r) {
            TextRunC* run = line->Run(r);
            if (run->IsText())
                out.append(run->text.Data(), run->text.Length());
            else
                out += '@';
        }
    }
    return out;
}

// Every run as "codes:text" (codes omitted when empty), runs joined by "|",
// lines by "\n".
inline std::string DocRuns(const RichDocC& doc)
{
    std::string out;
    for (TextLineC* line = doc.firstLine; line; line = line->next) {
        if (line != doc.firstLine)
            out += '\n';
        for (int r = 0; r < line->runs.Count(); ++r) {
            TextRunC* run = line->Run(r);
            if (r)
                out += '|';
            if (run->state->fontCodes.length)
                out += std::string(run->state->fontCodes.data, run->state->fontCodes.length) + ":";
            if (run->IsText())
                out.append(run->text.Data(), run->text.Length());
            else
                out += '@';
        }
    }
    return out;
}

inline std::string Str(const StringC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

inline CharSpanC Span(const std::string& s)
{
    return CharSpanC(s.data(), static_cast<unsigned>(s.size()));
}

// A graphic whose text form is its label; counts its destructions.
class TestGraphic : public RichGraphicC {
public:
    explicit TestGraphic(std::string text, int* destroyed = nullptr)
        : label(std::move(text)), gone(destroyed)
    {
    }
    ~TestGraphic() override
    {
        if (gone)
            ++*gone;
    }
    void Hidden() override {}
    void Shown() override {}
    void Draw() override {}
    int Width() override { return 10; }
    int Height() override { return 10; }
    void TextForm(StringC& out) override { out += label.c_str(); }
    void SingleClick(XButtonEvent*) override {}
    void DoubleClick(XButtonEvent*) override {}
    void PostMenu(XButtonEvent*) override {}

private:
    std::string label;
    int* gone;
};

#endif
