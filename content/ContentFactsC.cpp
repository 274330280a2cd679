#include "content/ContentFactsC.h"

#include "content/HeaderBlockLines.h"
#include "content/MimeCodes.h"

// Calls each with every content header line of text as the header scan
// gathers it, for as long as each returns true.
template <typename Fn>
static void ForEachContentLine(const CharSpanC& text, Fn each)
{
    ForEachGatheredLine(text, [&each](const CharSpanC& line) {
        return !MsgPartC::IsContentHeaderLine(line) || each(line);
    });
}

ContentFactsC::ContentFactsC(const CharSpanC& block)
{
    ForEachContentLine(block, [this](const CharSpanC& line) {
        part.ParseContentLine(line);
        return true;
    });
    part.TakeDefaultType();
}

bool ContentFactsC::IsMultipart() const
{
    return part.group == GROUP_MULTIPART;
}

bool ContentFactsC::IsEnclosedMessage() const
{
    return part.kind == CT_MESSAGE_RFC822;
}

bool ContentFactsC::TextConverts(const CharSpanC& stored) const
{
    return part.StoredTextConverts(stored);
}

// Asked of text as a whole: a part's text reads as stored wherever text
// does, since it holds an 8-bit byte only where text does.
bool ContentFactsC::MayHoldConvertedText(const CharSpanC& text)
{
    bool converts = false;
    ForEachContentLine(text, [&](const CharSpanC& line) {
        MsgPartC alone;
        alone.ParseContentLine(line);
        alone.TakeDefaultType();
        converts = alone.StoredTextConverts(text);
        return !converts;
    });
    return converts;
}
