// Reading text into a rich-text record and writing the record out, each
// in the form asked for: the entry points that pick a reader (plain,
// text/richtext, text/enriched; html is read as plain text) or the
// writer.  No input is rejected.
#ifndef QRV_RICHTEXT_DOCUMENTFORMS_H
#define QRV_RICHTEXT_DOCUMENTFORMS_H

#include "foundation/StringC.h"
#include "richtext/RichTextTypes.h"

class MimeRichTextP;

// Appends text read in the form (the record's text type unless given) at
// the end of the document; redraw is deferred throughout, and a text above
// 10000 characters shows the busy cursor.
void AppendText(MimeRichTextP& doc, const CharSpanC& text);
void AppendText(MimeRichTextP& doc, const CharSpanC& text, RichTextType form);
// Reads text in the given form at the record's current run.
void AppendInForm(MimeRichTextP& doc, RichTextType form, const CharSpanC& text);
// Empties the document, then appends text as AppendText does.
void ReplaceText(MimeRichTextP& doc, const CharSpanC& text);
// Appends the whole document written in the form, every command closed
// unless close is false, wrapped at width columns unless width is 0.
void WriteDocument(MimeRichTextP& doc, StringC& out, RichForm form = RichForm::Enriched,
                   int width = 0, bool close = true);

#endif
