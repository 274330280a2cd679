#include "content/ContentFactsC.h"

#include "content/HeaderBlockLines.h"
#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "foundation/StringC.h"

namespace {

// Calls each with every content header line of text as the header scan
// gathers it, for as long as each returns true.
template <typename Fn>
void ForEachContentLine(const CharSpanC& text, Fn each)
{
    StringC gathered;
    gathered.autoShrink = false;
    ForEachHeaderLine(text, [&](const CharSpanC& line) {
        CharSpanC read = line;
        if (line.Find('\r')) {
            gathered.Clear();
            AppendGatheredLine(gathered, line);
            read = gathered;
        }
        return !MsgPartC::IsContentHeader(HeaderC::NameOf(read)) || each(read);
    });
}

}  // namespace

ContentFactsC::ContentFactsC(const CharSpanC& block)
{
    ForEachContentLine(block, [this](const CharSpanC& line) {
        part.AddHeader(line);
        return true;
    });
    part.TakeDefaultType();
}

bool ContentFactsC::IsMultipart() const
{
    return part.group == GROUP_MULTIPART;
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
        alone.AddHeader(line);
        alone.TakeDefaultType();
        converts = alone.StoredTextConverts(text);
        return !converts;
    });
    return converts;
}
