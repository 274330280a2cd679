// A part's body as text: decoded from its transfer encoding and read from
// its charset label into the UTF-8 that is shown, quoted, printed and
// searched.
#include "content/MsgPartC.h"

#include "content/Base64Coder.h"
#include "content/CharsetText.h"
#include "content/MimeCodes.h"
#include "content/QpCoder.h"

namespace {

CharSpanC CharsetOf(const MsgPartC& part)
{
    const CharSpanC* charset = part.ParamValue("charset");
    return charset ? *charset : CharSpanC();
}

bool IsTextEncoding(int encoding)
{
    return encoding == ENC_BASE64 || encoding == ENC_QUOTED_PRINTABLE;
}

}  // namespace

void MsgPartC::AppendTextAsUtf8(const CharSpanC& data, StringC& out) const
{
    AppendAsUtf8(data, CharsetOf(*this), out);
}

bool MsgPartC::StoredTextConverts(const CharSpanC& stored) const
{
    if (group != GROUP_TEXT || accessType != ACCESS_INLINE)
        return false;
    return IsTextEncoding(encoding) || !ReadsAsStored(stored, CharsetOf(*this));
}

// Text lines end in LF here: a base64 text's CR LF pairs become LF, as
// the reading window's decoded text has them.
void MsgPartC::AppendStoredAsUtf8(const CharSpanC& stored, StringC& out) const
{
    if (!IsTextEncoding(encoding)) {
        AppendTextAsUtf8(stored, out);
        return;
    }
    StringC data;
    if (encoding == ENC_BASE64)
        Base64DecodeText(stored, data, true);
    else
        QpDecodeText(stored, data);
    AppendTextAsUtf8(data, out);
}
