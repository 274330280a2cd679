/*
 * Routes text to the reader for its form and whole documents to the writer. AppendText moves the
 * record's current line and run to the end before it calls AppendInForm, which reads wherever the
 * record stands and does no deferring of its own.
 */
#include "richtext/DocumentForms.h"

#include "foundation/ProcessSwitches.h"
#include "richtext/EnrichedReaderC.h"
#include "richtext/MimeRichTextP.h"
#include "richtext/PlainReaderC.h"
#include "richtext/RichWriterC.h"
#include "richtext/RichtextReaderC.h"

#include <cstdio>

void AppendText(MimeRichTextP& doc, const CharSpanC& text)
{
    AppendText(doc, text, doc.textType);
}

void AppendText(MimeRichTextP& doc, const CharSpanC& text, RichTextType form)
{
    if (Debug2())
        std::printf("AddString with (%.*s)\n", static_cast<int>(text.length),
                    text.data ? text.data : "");
    // Kept in a variable so that the call that sets the busy cursor is matched by the one that
    // clears it; exactly 10000 characters do not count as busy.
    bool busy = text.length > 10000;
    if (busy)
        doc.env->BusyCursor(true);
    doc.Defer(true);
    // A record without lines is set up first, because lastLine is dereferenced just below.
    if (!doc.firstLine)
        doc.EmptyDocument();
    doc.currentLine = doc.lastLine;
    doc.currentRun = doc.lastLine->LastRun();
    doc.PrepareCurrentRun();
    AppendInForm(doc, form, text);
    doc.Defer(false);
    if (busy)
        doc.env->BusyCursor(false);
}

void AppendInForm(MimeRichTextP& doc, RichTextType form, const CharSpanC& text)
{
    switch (form) {
    case RichTextType::Enriched:
        EnrichedReaderC(doc).Read(text);
        break;
    case RichTextType::Richtext:
        RichtextReaderC(doc).Read(text);
        break;
    case RichTextType::Html:
        PlainReaderC(doc, RichTextType::Html).Read(text);
        break;
    default:
        PlainReaderC(doc, RichTextType::Plain).Read(text);
        break;
    }
}

void ReplaceText(MimeRichTextP& doc, const CharSpanC& text)
{
    doc.EmptyDocument();
    AppendText(doc, text);
}

void WriteDocument(MimeRichTextP& doc, StringC& out, RichForm form, int width, bool close)
{
    if (!doc.firstLine)
        return;
    // out may already hold text; start lets the debug print show only what this call appended.
    unsigned start = out.length;
    TextPosC end(doc.lastLine, doc.lastLine->LastIndex(), doc.lastLine->LastRun()->End());
    RichWriterC(doc).WriteRange(TextPosC(doc.firstLine, 0, 0), end, out, form, close, width);
    if (Debug2())
        std::printf("String is: [%s]\n", out.data ? out.data + start : "");
}
