// Runs one rich-text reader over fuzz input in a reading widget (URLs
// marked) and an editing one, checks the document's shape and writes it
// in every form.
#ifndef QRV_FUZZ_FUZZRICHDOC_H
#define QRV_FUZZ_FUZZRICHDOC_H

#include "richtext/DocumentForms.h"
#include "richtext/MimeRichTextP.h"
#include "richtext/RichWriterC.h"

#include <cstdint>
#include <cstdlib>

// Lines numbered from 0 and linked both ways, every line with a run,
// every tracked position inside the document.
inline void CheckDocument(MimeRichTextP& doc)
{
    int number = 0;
    TextLineC* prev = nullptr;
    for (TextLineC* line = doc.firstLine; line; prev = line, line = line->next) {
        if (line->Number() != number++ || line->prev != prev || line->runs.Count() < 1)
            abort();
    }
    if (doc.lastLine != prev)
        abort();
    for (int i = 0; i < RichDocC::trackedCount; ++i) {
        const TextPosC& p = doc.Tracked(i);
        if (p.IsNowhere())
            continue;
        if (p.line->Number() < 0 || p.run >= p.line->runs.Count() || p.offset < 0 ||
            p.offset > p.Run()->End())
            abort();
    }
}

inline void FuzzReader(const uint8_t* bytes, size_t size, RichTextType type)
{
    CharSpanC text(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(size));
    for (bool editable : {false, true}) {
        MimeRichTextP doc;
        doc.editable = editable;
        doc.unquoteFrom = size && bytes[0] & 1;
        doc.singleLine = size && bytes[0] & 2;
        doc.textType = type;
        AppendText(doc, text);
        CheckDocument(doc);
        for (RichForm form : {RichForm::Plain, RichForm::Richtext, RichForm::Enriched}) {
            StringC out;
            WriteDocument(doc, out, form, size ? bytes[size - 1] % 100 : 0);
        }
        doc.selectionBegin.Set(doc.firstLine, 0, 0);
        doc.selectionEnd.Set(doc.lastLine, doc.lastLine->LastIndex(),
                             doc.lastLine->LastRun()->End());
        StringC selection;
        RichWriterC(doc).GetSelection(selection, RichForm::Enriched);
    }
}

#endif
