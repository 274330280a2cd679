#include "richtext/TextLineC.h"

#include "richtext/SoftLineC.h"
#include "richtext/TextRunC.h"

void TextRunListC::DeleteAll()
{
    for (unsigned i = 0; i < count; ++i)
        delete data[i];
    RemoveAll();
}

int TextRunListC::IndexFromEnd(const TextRunC* run) const
{
    for (unsigned i = count; i-- > 0;) {
        if (data[i] == run)
            return static_cast<int>(i);
    }
    return -1;
}

TextLineC::TextLineC() : TextLineC(SharedStateC())
{
}

TextLineC::TextLineC(const TextStateC& style) : TextLineC(SharedStateC(style))
{
}

TextLineC::TextLineC(const SharedStateC& style)
{
    runs.Append(new TextRunC(style, CharSpanC()));
}

TextLineC::~TextLineC()
{
    DeleteSoftLines();
    runs.DeleteAll();
}

bool TextLineC::HasNoText() const
{
    for (int i = 0; i < runs.Count(); ++i) {
        if (!Run(i)->IsEmptyText())
            return false;
    }
    return true;
}

void TextLineC::ClearExcerpt()
{
    for (int i = 0; i < runs.Count(); ++i)
        if (Run(i)->state->excerptLevel != 0)
            Run(i)->state.Edit().excerptLevel = 0;
}

void TextLineC::DeleteSoftLines()
{
    ::DeleteSoftLines(firstSoft, lastSoft);
    firstSoft = lastSoft = nullptr;
}
