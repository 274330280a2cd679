// A part's header lines and the content facts parsed from them.
#include "content/MsgPartC.h"

#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/MsgPartSupport.h"

using MsgPartSupport::DeleteParams;

// --------------------------------------------------------- content headers

// The tails make adding a line O(1): a header block may hold a hundred
// thousand lines.
void MsgPartC::Append(HeaderC*& list, HeaderC*& last, HeaderC* header)
{
    if (!list) {
        list = header;
    } else {
        if (!last)
            for (last = list; last->next; last = last->next) {}
        last->next = header;
    }
    last = header;
}

void MsgPartC::AddHeader(const CharSpanC& text)
{
    HeaderC* header = new HeaderC(text);
    Append(headers, lastHeader, header);
    ParseContentHeader(header);
}

void MsgPartC::AddExtHeader(const CharSpanC& text)
{
    HeaderC* header = new HeaderC(text);
    Append(extHeaders, lastExtHeader, header);
    ParseContentHeader(header);
}

void MsgPartC::ClearHeaders()
{
    delete headers;
    headers = lastHeader = nullptr;
}

void MsgPartC::TakeHeaders(MsgPartC& other)
{
    ClearHeaders();
    headers = other.headers;
    lastHeader = other.lastHeader;
    other.headers = other.lastHeader = nullptr;
}

void MsgPartC::ClearExtHeaders()
{
    delete extHeaders;
    extHeaders = lastExtHeader = nullptr;
}

namespace {

enum class ContentHeader { None, Type, Disposition, Encoding };

// The "Content-" prefix is optional: some mailers leave it off.  Asked of
// every line of every header block: the length picks the one name to
// compare.
ContentHeader ContentHeaderOf(const CharSpanC& name)
{
    CharSpanC key = name;
    if (key.length > 8 && key.StartsWith("content-", 8, 0, false))
        key.CutHead(8);
    switch (key.length) {
    case 4:
        return key.Equals("type", 4, 0, false) ? ContentHeader::Type : ContentHeader::None;
    case 11:
        return key.Equals("disposition", 11, 0, false) ? ContentHeader::Disposition
                                                       : ContentHeader::None;
    case 17:
        return key.Equals("transfer-encoding", 17, 0, false) ? ContentHeader::Encoding
                                                             : ContentHeader::None;
    default:
        return ContentHeader::None;
    }
}

}  // namespace

bool MsgPartC::IsContentHeader(const CharSpanC& name)
{
    return ContentHeaderOf(name) != ContentHeader::None;
}

// The names above begin with c, d or t: most lines are told by their first
// letter, before their name is looked for (NameOf passes over the blanks
// that may stand before it).
bool MsgPartC::IsContentHeaderLine(const CharSpanC& text)
{
    unsigned first = 0;
    while (first < text.length &&
           (text.data[first] == ' ' || text.data[first] == '\t' || text.data[first] == '\n'))
        ++first;
    char letter = first < text.length ? static_cast<char>(text.data[first] | 0x20) : 0;
    return (letter == 'c' || letter == 'd' || letter == 't') &&
           IsContentHeader(HeaderC::NameOf(text));
}

// RFC 2047, 5: an encoded word never stands in a parameter, so a
// multipart's boundary is taken as written.  Other types keep their
// decoded parameters: mailers encode attachment names against the rule.
static bool TakesValueAsWritten(ContentHeader which, const CharSpanC& written)
{
    return which == ContentHeader::Type && written.StartsWith(CharSpanC("multipart/"), 0, false);
}

// Some mailers double the semicolons between parameters; the header line
// itself keeps its bytes, so a folder save writes it unchanged.
static void TakeContentValue(MsgPartC& part, ContentHeader which, StringC& value)
{
    value.ReplaceAll(CharSpanC(";;", 2), CharSpanC(";", 1));
    if (which == ContentHeader::Type)
        part.SetContentType(value);
    else if (which == ContentHeader::Disposition)
        part.SetDisposition(value);
    else
        part.SetEncoding(value);
}

void MsgPartC::ParseContentHeader(HeaderC* header)
{
    ContentHeader which = ContentHeaderOf(header->key);
    if (which == ContentHeader::None)
        return;
    StringC value(NO_TEXT);
    if (TakesValueAsWritten(which, header->value->raw))
        value = header->value->raw;
    else
        header->GetValueText(value);
    TakeContentValue(*this, which, value);
}

void MsgPartC::ParseContentLine(const CharSpanC& text)
{
    CharSpanC line = HeaderC::LineOf(text);
    CharSpanC key = HeaderC::NameOf(line);
    ContentHeader which = ContentHeaderOf(key);
    if (which == ContentHeader::None)
        return;
    StringC value(NO_TEXT);
    HeaderC::AppendWrittenValue(line, value);
    if (!TakesValueAsWritten(which, value)) {
        value.Clear();
        HeaderC::ValueTextOf(line, key, value);
    }
    TakeContentValue(*this, which, value);
}

void MsgPartC::SetContentType(const CharSpanC& value)
{
    kind = CT_UNKNOWN;
    group = GROUP_UNKNOWN;
    typeText.Clear();
    type.Clear();
    subtype.Clear();
    DeleteParams(typeParams);

    CharSpanC typeSpan = value;
    CharSpanC paramSpan;
    const char* semi = value.length > 1 ? value.Find(';', 1) : nullptr;
    if (semi) {
        unsigned at = static_cast<unsigned>(semi - value.data);
        typeSpan = value(0, at);
        paramSpan = CharSpanC(semi + 1, value.length - at - 1);
        paramSpan.Trim();
    }
    typeSpan.Trim();
    typeText = typeSpan;
    typeText.ToLower();
    // A type without its subtype ("text") is not one (RFC 2045, 5.2): the
    // part reads as the default, its parameters kept.
    if (typeText.length && !typeText.Find('/'))
        typeText = "text/plain";
    if (paramSpan.length)
        typeParams = new MimeParamC(paramSpan);

    const char* slash = typeText.length > 1 ? typeText.Find('/', 1) : nullptr;
    if (slash) {
        unsigned at = static_cast<unsigned>(slash - typeText.data);
        type = typeText(0, at);
        subtype = typeText(at + 1, typeText.length);
    } else {
        type = typeText;
    }
    kind = ContentTypeFromName(typeText);
    group = GroupFromName(type);

    if (kind != CT_MESSAGE_EXTERNAL_BODY)
        return;
    const CharSpanC* access = ParamValue("access-type");
    accessType = access ? AccessTypeFromName(*access) : ACCESS_LOCAL_FILE;
    DeleteParams(extParams);
    extParams = typeParams;
    typeParams = nullptr;
    kind = CT_UNKNOWN;
    group = GROUP_UNKNOWN;
    typeText.Clear();
    type.Clear();
    subtype.Clear();
    if (accessType == ACCESS_LOCAL_FILE) {
        // The body is the named local file itself: its path, never ours to
        // remove.  Without a name there is nothing to fetch.
        ForgetDataFile();
        if (MimeParamC* name = FindParam("name", extParams))
            dataFile = name->value;
    }
}

// RFC 2046, 5.1.5: a body part of a digest is a message by default.
void MsgPartC::TakeDefaultType()
{
    noContentType = !typeText.length;
    if (noContentType)
        SetContentType(parent && parent->kind == CT_MULTIPART_DIGEST ? "message/rfc822"
                                                                      : "text/plain");
}

void MsgPartC::SetDisposition(const CharSpanC& value)
{
    DeleteParams(dispositionParams);
    const char* semi = value.length > 1 ? value.Find(';', 1) : nullptr;
    if (!semi)
        return;
    CharSpanC rest(semi + 1, value.length - static_cast<unsigned>(semi - value.data) - 1);
    rest.Trim();
    if (rest.length)
        dispositionParams = new MimeParamC(rest);
}

void MsgPartC::SetEncoding(const CharSpanC& value)
{
    CharSpanC name = value;
    name.Trim();
    encoding = EncodingFromName(name);
}

void MsgPartC::SetSubjectHeader(const CharSpanC& text)
{
    delete embeddedSubject;
    embeddedSubject = new HeaderC(text);
}
