#include "compose/OutgoingText.h"

#include "compose/SendSettingsC.h"
#include "content/CharsetText.h"
#include "content/MailText.h"
#include "foundation/Utf8Text.h"

OutgoingTextC OutgoingText(const CharSpanC& text)
{
    const SendSettingsC& settings = TheSendSettings();
    OutgoingTextC out;
    if (!Has8Bit(text)) {
        if (settings.UsesCharsetParam())
            out.charset = settings.charset;
        out.bytes = text;
        return out;
    }
    StringC utf8;
    AppendAsUtf8(text, CharSpanC(), utf8);
    StringC converted;
    if (settings.UsesCharsetParam() && !IsUtf8Name(settings.charset) &&
        FitsCharset(utf8, settings.charset) &&
        AppendInCharset(utf8, settings.charset, converted)) {
        out.charset = settings.charset;
        out.bytes = converted;
        return out;
    }
    out.charset = "utf-8";
    out.bytes = utf8;
    return out;
}

StringC StoredTextCharset(const CharSpanC& text)
{
    OutgoingTextC out = OutgoingText(text);
    if (CharSpanC(out.bytes).Equals(text, 0, true))
        return out.charset;
    if (IsValidUtf8(text))
        return "utf-8";
    // Bytes that are no UTF-8: the composition charset names them when it
    // is a set of single bytes; otherwise they are read as iso-8859-1, as
    // the program reads such bytes everywhere, and labelled so.
    const SendSettingsC& settings = TheSendSettings();
    if (settings.UsesCharsetParam() && !IsUtf8Name(settings.charset))
        return settings.charset;
    return "iso-8859-1";
}

StringC StoredFileCharset(const char* name)
{
    StringC text;
    if (!name || !text.AppendFile(name))
        return StringC();
    return StoredTextCharset(text);
}
