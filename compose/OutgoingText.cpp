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
    return IsValidUtf8(text) ? StringC("utf-8") : StringC();
}

StringC StoredFileCharset(const char* name)
{
    StringC text;
    if (!name || !text.AppendFile(name))
        return StringC();
    return StoredTextCharset(text);
}
