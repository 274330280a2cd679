// The input types the readers take and the output forms the writers make.
#ifndef QRV_RICHTEXT_RICHTEXTTYPES_H
#define QRV_RICHTEXT_RICHTEXTTYPES_H

// The widget's text type: 0 plain, 1 text/richtext, 2 text/enriched, 3 html
// (read as plain).
enum class RichTextType { Plain = 0, Richtext = 1, Enriched = 2, Html = 3 };

// Output forms: 0 plain, 1 text/richtext, 2 text/enriched.
enum class RichForm { Plain = 0, Richtext = 1, Enriched = 2 };

#endif
