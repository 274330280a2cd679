/*
 * Answers yes-or-no questions about a document by searching its runs with AnyRun, which stops at
 * the first run that settles the matter. Questions about absence, such as IsEmpty and IsPlainText,
 * search for a counterexample and negate the result, so they hold for a document without lines.
 */
#include "richtext/DocumentQueries.h"

#include "richtext/RichDocC.h"

namespace {

// Calls test on every run until it returns true; true when one did.
template <class Test>
bool AnyRun(const RichDocC& doc, Test test)
{
    for (TextLineC* line = doc.firstLine; line; line = line->next) {
        for (int r = 0; r < line->runs.Count(); ++r) {
            if (test(*line->Run(r)))
                return true;
        }
    }
    return false;
}

// The range stops just short of 'q', the URL mark, which callers test for separately.
bool IsCharsetCode(char c)
{
    return c >= 'h' && c <= 'p';
}

bool Is8Bit(const TextRunC& run)
{
    if (!run.IsText())
        return false;
    for (unsigned i = 0; i < run.text.Length(); ++i) {
        if (static_cast<unsigned char>(run.text.Data()[i]) >= 0x80)
            return true;
    }
    return false;
}

bool NeedsMarkup(const TextRunC& run)
{
    const TextStateC& s = run.state;
    if (s.underline > 0 || s.colors.Size())
        return true;
    for (unsigned i = 0; i < s.justification.length; ++i) {
        if (s.justification.data[i] != 'a' && s.justification.data[i] != 'e')
            return true;
    }
    bool coded = false;
    for (unsigned i = 0; i < s.fontCodes.length; ++i) {
        char c = s.fontCodes.data[i];
        if (c == 'q')
            continue;
        if (!IsCharsetCode(c))
            return true;
        coded = true;
    }
    // Charset codes alone need no markup: codes "hq" over 7-bit text give false, but one byte such
    // as 0xE9 in that text gives true.
    return coded && Is8Bit(run);
}

}  // namespace

bool IsEmpty(const RichDocC& doc)
{
    return !AnyRun(doc, [](const TextRunC& run) { return !run.IsEmptyText(); });
}

bool HasMarkup(const RichDocC& doc)
{
    return AnyRun(doc, [](const TextRunC& run) {
        const TextStateC& s = run.state;
        if (s.excerptLevel > 0 || s.underline > 0 || s.leftIndent > 0 || s.rightIndent > 0 ||
            s.justification.length)
            return true;
        for (unsigned i = 0; i < s.fontCodes.length; ++i) {
            if (s.fontCodes.data[i] != 'q')
                return true;
        }
        return false;
    });
}

// Not the opposite of HasMarkup: a run whose only styling is an excerpt level has markup, yet the
// document still passes as plain text.
bool IsPlainText(const RichDocC& doc)
{
    return !AnyRun(doc, NeedsMarkup);
}

bool Has8BitText(const RichDocC& doc)
{
    return AnyRun(doc, Is8Bit);
}

bool HasGraphics(const RichDocC& doc)
{
    return AnyRun(doc, [](const TextRunC& run) { return !run.IsText(); });
}

bool IsOnlyGraphic(const RichDocC& doc)
{
    int graphics = 0;
    bool text = AnyRun(doc, [&graphics](const TextRunC& run) {
        // The first graphic gives 1 > 1, false, and the search goes on; a second gives 2 > 1 and
        // ends it. So a true result means either text or too many graphics.
        if (!run.IsText())
            return ++graphics > 1;
        return run.text.Length() > 0;
    });
    return !text;
}
