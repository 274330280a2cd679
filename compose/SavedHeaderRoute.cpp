/*
 * Fills the fields of a composition from a saved header list. LoadSavedHeaders walks the list
 * once, RouteSavedHeader picks a field by the line's name, and RawValue supplies the undecoded
 * text after the colon. A Cc, Bcc, Fcc or other line also sets the show flag of its field, even
 * when its value is empty.
 */
#include "compose/SavedHeaderRoute.h"

#include "content/HeaderC.h"

namespace {

bool Is(const CharSpanC& name, const char* word)
{
    // The lengths must agree as well, so "Topic" cannot pass for "To".
    return name.length == CharSpanC(word).length && name.Equals(word, 0, false);
}

void AppendValue(StringC& field, const CharSpanC& value)
{
    if (field.length)
        field += ", ";
    field += value;
}

// The value as it stands in the file, not decoded.
CharSpanC RawValue(const HeaderC& h)
{
    CharSpanC raw(h.raw);
    // The first colon ends the name; later ones, as in "Subject: Re: x", stay in the value.
    const char* colon = raw.Find(':');
    if (!colon)
        return CharSpanC();
    CharSpanC value = raw(static_cast<unsigned>(colon - raw.data) + 1, raw.length);
    value.Trim();
    return value;
}

}  // namespace

HeaderRoute RouteSavedHeader(const CharSpanC& name)
{
    if (Is(name, "Subject"))
        return HeaderRoute::Subject;
    if (Is(name, "To"))
        return HeaderRoute::To;
    if (Is(name, "Cc"))
        return HeaderRoute::Cc;
    if (Is(name, "Bcc"))
        return HeaderRoute::Bcc;
    if (Is(name, "Fcc"))
        return HeaderRoute::Fcc;
    if (Is(name, "Date") || Is(name, "X-Mailer") || Is(name, "MIME-Version") ||
        name.StartsWith("Resent-", 7, 0, false) || name.StartsWith("Content-", 8, 0, false))
        return HeaderRoute::Ignored;
    return HeaderRoute::Other;
}

void LoadSavedHeaders(const HeaderC* headers, LoadedFieldsC& fields)
{
    for (const HeaderC* h = headers; h; h = h->next) {
        CharSpanC value = RawValue(*h);
        switch (RouteSavedHeader(h->key)) {
        case HeaderRoute::Subject:
            fields.subject = value;
            break;
        case HeaderRoute::To:
            AppendValue(fields.to, value);
            break;
        case HeaderRoute::Cc:
            AppendValue(fields.cc, value);
            fields.showCc = true;
            break;
        case HeaderRoute::Bcc:
            AppendValue(fields.bcc, value);
            fields.showBcc = true;
            break;
        case HeaderRoute::Fcc:
            fields.fcc = value;
            fields.showFcc = true;
            break;
        case HeaderRoute::Ignored:
            break;
        case HeaderRoute::Other:
            if (fields.other.length)
                fields.other += "\n";
            // The raw line is kept rather than the value, because the Other field has no fixed
            // name and each line in it must bring its own.
            fields.other += h->raw;
            fields.showOther = true;
            break;
        }
    }
}
