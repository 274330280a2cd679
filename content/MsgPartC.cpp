#include "content/MsgPartC.h"

#include "content/Base64Coder.h"
#include "foundation/CopyBytes.h"
#include "foundation/FromLinePattern.h"
#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "foundation/MimeLineReaderC.h"
#include "content/MimeParamC.h"
#include "content/MsgPartOwnerC.h"
#include "content/PartHandlersC.h"
#include "content/QpCoder.h"
#include "foundation/MessageReporterC.h"
#include "foundation/ProcessSwitches.h"
#include "foundation/TempFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <iostream>
#include <unistd.h>

namespace {

constexpr unsigned BLOCK_SIZE = 1023;

void ShowError(const StringC& text)
{
    ReportMessage(text.data, ERROR_MESSAGE);
}

// "Could not open file: " and the rest of the file error texts.
void ShowFileError(const char* action, const StringC& name, int error)
{
    StringC text(action);
    text += "\"";
    text += name;
    text += "\".\n";
    text += SystemErrorText(error);
    ShowError(text);
}

void DeleteParams(MimeParamC*& list)
{
    delete list;
    list = nullptr;
}

void AppendParam(MimeParamC*& list, const CharSpanC& key, const CharSpanC& value)
{
    if (!list) {
        list = new MimeParamC(key, value);
        return;
    }
    MimeParamC* last = nullptr;
    for (MimeParamC* p = list; p; p = p->next) {
        if (p->key.Equals(key, 0, false)) {
            if (!p->value.Equals(value, 0, false))
                p->SetValue(value);
            return;
        }
        last = p;
    }
    last->next = new MimeParamC(key, value);
}

// A name from a message made fit to be a file name: its last path
// component, control characters removed.  Empty when nothing usable is
// left, so the caller goes on to its next choice.
StringC SafeFileName(const CharSpanC& name)
{
    const char* slash = name.FindLast('/', name.length ? name.length - 1 : 0);
    CharSpanC base = slash ? name(static_cast<unsigned>(slash - name.data) + 1, name.length) : name;
    StringC safe;
    for (unsigned i = 0; i < base.length; i++) {
        unsigned char c = static_cast<unsigned char>(base.data[i]);
        if (c >= 0x20 && c != 0x7f)
            safe += static_cast<char>(c);
    }
    if (safe.Equals(".") || safe.Equals(".."))
        safe.Clear();
    return safe;
}

bool IsEncodedForDecode(int encoding)
{
    return encoding == ENC_BASE64 || encoding == ENC_BINHEX || encoding == ENC_QUOTED_PRINTABLE ||
           encoding == ENC_UUENCODE;
}

bool WriteAll(FILE* out, const char* data, size_t n)
{
    return fwrite(data, 1, n, out) == n;
}

}  // namespace

MsgPartC::MsgPartC(MsgPartC* parentPart) : parent(parentPart)
{
    Init();
}

namespace {
PartGoneFn partGoneHook = nullptr;
}

PartGoneFn MsgPartC::SetPartGoneHook(PartGoneFn hook)
{
    PartGoneFn previous = partGoneHook;
    partGoneHook = hook;
    return previous;
}

MsgPartC::~MsgPartC()
{
    if (partGoneHook)
        partGoneHook(this);
    Free();
}

void MsgPartC::Init()
{
    kind = CT_UNKNOWN;
    group = GROUP_UNKNOWN;
    accessType = ACCESS_INLINE;
    encoding = ENC_NONE;
    noContentType = true;
    headerOffset = 0;
    totalBytes = totalLines = -1;
    headerBytes = headerLines = -1;
    extHeaderOffset = extHeaderBytes = extHeaderLines = -1;
    separator = 0;
    bodyOffset = bodyBytes = bodyLines = -1;
    headersScanned = bodyScanned = false;
    userConfirmed = false;
}

void MsgPartC::Free()
{
    MsgPartC* c = child;
    while (c) {
        MsgPartC* following = c->next;
        delete c;
        c = following;
    }
    child = nullptr;
    delete embeddedMsg;
    embeddedMsg = nullptr;
    DeleteParams(typeParams);
    DeleteParams(extParams);
    DeleteParams(dispositionParams);
    ClearHeaders();
    ClearExtHeaders();
    delete embeddedSubject;
    embeddedSubject = nullptr;
    if (deleteMessageFile && messageFile.length)
        unlink(messageFile.data);
    ForgetDataFile();
}

void MsgPartC::ForgetDataFile()
{
    if (deleteDataFile && dataFile.length)
        unlink(dataFile.data);
    dataFile.Clear();
    deleteDataFile = false;
}

void MsgPartC::Reset()
{
    Free();
    typeText.Clear();
    type.Clear();
    subtype.Clear();
    messageFile.Clear();
    deleteMessageFile = false;
    remoteUser.Clear();
    remotePassword.Clear();
    Init();
}

// ---------------------------------------------------------------- queries

HeaderC* MsgPartC::Header(const CharSpanC& name) const
{
    for (HeaderC* list : {extHeaders, headers})
        for (HeaderC* h = list; h; h = h->next)
            if (h->key.Equals(name, 0, false))
                return h;
    return nullptr;
}

HeaderValC* MsgPartC::HeaderValue(const CharSpanC& name) const
{
    HeaderC* h = Header(name);
    return h ? h->value : nullptr;
}

bool MsgPartC::GetHeaderText(const CharSpanC& name, StringC& out) const
{
    HeaderC* h = Header(name);
    if (!h)
        return false;
    h->GetValueText(out);
    return true;
}

MimeParamC* MsgPartC::FindParam(const CharSpanC& name, MimeParamC* list)
{
    for (MimeParamC* p = list; p; p = p->next)
        if (p->key.Equals(name, 0, false))
            return p;
    return nullptr;
}

MimeParamC* MsgPartC::Param(const CharSpanC& name) const
{
    for (MimeParamC* list : {typeParams, extParams, dispositionParams})
        if (MimeParamC* p = FindParam(name, list))
            return p;
    return nullptr;
}

const CharSpanC* MsgPartC::ParamValue(const CharSpanC& name) const
{
    MimeParamC* p = Param(name);
    return p ? &p->value : nullptr;
}

void MsgPartC::SetTypeParam(const CharSpanC& key, const CharSpanC& value)
{
    AppendParam(typeParams, key, value);
}

void MsgPartC::SetExtParam(const CharSpanC& key, const CharSpanC& value)
{
    AppendParam(extParams, key, value);
}

void MsgPartC::SetDispositionParam(const CharSpanC& key, const CharSpanC& value)
{
    AppendParam(dispositionParams, key, value);
}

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

// The "Content-" prefix is optional: some mailers leave it off.
ContentHeader ContentHeaderOf(const CharSpanC& name)
{
    CharSpanC key = name;
    if (key.StartsWith("content-", 8, 0, false))
        key.CutHead(8);
    if (key.Equals("type", 4, 0, false))
        return ContentHeader::Type;
    if (key.Equals("disposition", 11, 0, false))
        return ContentHeader::Disposition;
    if (key.Equals("transfer-encoding", 17, 0, false))
        return ContentHeader::Encoding;
    return ContentHeader::None;
}

}  // namespace

bool MsgPartC::IsContentHeader(const CharSpanC& name)
{
    return ContentHeaderOf(name) != ContentHeader::None;
}

void MsgPartC::ParseContentHeader(HeaderC* header)
{
    ContentHeader which = ContentHeaderOf(header->key);
    if (which == ContentHeader::None)
        return;
    // Some mailers double the semicolons between parameters; the header
    // line itself keeps its bytes, so a folder save writes it unchanged.
    StringC value;
    header->GetValueText(value);
    value.ReplaceAll(CharSpanC(";;", 2), CharSpanC(";", 1));
    if (which == ContentHeader::Type)
        SetContentType(value);
    else if (which == ContentHeader::Disposition)
        SetDisposition(value);
    else
        SetEncoding(value);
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

// ----------------------------------------------------------- header blocks

bool MsgPartC::OpenMessageFile(FILE*& fp) const
{
    fp = fopen(messageFile.data ? messageFile.data : "", "r");
    if (!fp) {
        ShowFileError("Could not open file: ", messageFile, errno);
        return false;
    }
    return true;
}

void MsgPartC::ComputeSizes()
{
    if (headerLines < 0 || bodyLines < 0)
        return;
    totalLines = headerLines + 1 + bodyLines;
    totalBytes = headerBytes + 1 + bodyBytes;
    if (extHeaderLines > 0) {
        totalLines += extHeaderLines + separator;
        totalBytes += extHeaderBytes + separator;
    }
}

// ------------------------------------------------------------- tree walks

void MsgPartC::SetPartNumber(const StringC& prefix)
{
    if (group == GROUP_MULTIPART) {
        partNumber.Clear();
        if (ChildCount() == 1) {
            child->SetPartNumber(prefix);
            return;
        }
        int index = 1;
        for (MsgPartC* c = child; c; c = c->next, index++) {
            StringC number;
            if (parent) {
                number = prefix;
                number += ".";
            }
            number += index;
            c->SetPartNumber(number);
        }
        return;
    }
    partNumber = prefix;
    if (child) {
        StringC number = partNumber;
        if (child->group != GROUP_MULTIPART)
            number += ".1";
        child->SetPartNumber(number);
    }
}

int MsgPartC::MaxNumberLength() const
{
    int longest = group == GROUP_MULTIPART ? 0 : static_cast<int>(partNumber.length);
    for (MsgPartC* c = child; c; c = c->next) {
        int n = c->MaxNumberLength();
        if (n > longest)
            longest = n;
    }
    return longest;
}

MsgPartC* MsgPartC::LastPart()
{
    MsgPartC* last = child;
    if (!last)
        return this;
    while (last->next)
        last = last->next;
    return last->LastPart();
}

MsgPartC* MsgPartC::FindPart(const CharSpanC& number)
{
    if (group != GROUP_MULTIPART && partNumber.Equals(number))
        return this;
    for (MsgPartC* c = child; c; c = c->next)
        if (MsgPartC* found = c->FindPart(number))
            return found;
    return nullptr;
}

void MsgPartC::MoveOffsets(long headerDelta, long bodyDelta)
{
    headerOffset += headerDelta;
    bodyOffset += bodyDelta;
    if (accessType != ACCESS_INLINE)
        extHeaderOffset += bodyDelta;
    long room = bodyOffset - headerOffset - 1;
    if (headerBytes < room) {
        headerLines++;
        headerBytes = room;
    }
    for (MsgPartC* c = child; c; c = c->next)
        c->MoveOffsets(headerDelta, bodyDelta);
}

int MsgPartC::ChildCount() const
{
    int n = 0;
    for (MsgPartC* c = child; c; c = c->next)
        n++;
    return n;
}

int MsgPartC::LeafCount() const
{
    int n = 0;
    for (MsgPartC* c = child; c; c = c->next)
        n += c->group == GROUP_MULTIPART ? c->LeafCount() : 1;
    return n;
}

void MsgPartC::InvalidateSizes()
{
    totalBytes = totalLines = -1;
    bodyBytes = bodyLines = -1;
}

void MsgPartC::Print(std::ostream& out) const
{
    if (DebugLevel() < 1)
        return;
    auto put = [&out](const CharSpanC& text) { out.write(text.data, text.length); };
    if (group == GROUP_MULTIPART) {
        put(typeText);
    } else {
        StringC disposition;
        Disposition(disposition);
        put(partNumber);
        out << ' ';
        put(typeText);
        out << ' ';
        put(disposition);
        out << ' ';
        put(EncodingName(encoding));
        out << " (" << totalLines << ", " << totalBytes << ", " << headerOffset << ")";
    }
    StringC description;
    Description(description);
    if (description.length) {
        out << '\t';
        put(description);
    }
    out << '\n';
    if (DebugLevel() >= 2) {
        for (MimeParamC* list : {typeParams, extParams, dispositionParams})
            for (MimeParamC* p = list; p; p = p->next) {
                out << "   ";
                p->Print(out);
            }
    }
    for (MsgPartC* c = child; c; c = c->next)
        c->Print(out);
}

// ----------------------------------------------------------------- reading

// The byte range of the selected pieces.  False for a selection whose
// sizes are not known yet.
bool MsgPartC::SelectRange(bool wantHeaders, bool wantExt, bool wantBody, bool forCopy,
                           long& offset, long& length) const
{
    if (wantHeaders && wantBody) {
        offset = headerOffset;
        length = totalBytes;
    } else if (wantHeaders && wantExt) {
        offset = headerOffset;
        length = extHeaderBytes + headerBytes + 1;
    } else if (wantExt && wantBody) {
        offset = extHeaderOffset;
        length = extHeaderBytes + (forCopy ? 1 : separator) + bodyBytes;
    } else if (wantHeaders) {
        offset = headerOffset;
        length = headerBytes;
    } else if (wantExt) {
        offset = extHeaderOffset;
        length = extHeaderBytes;
    } else if (wantBody) {
        offset = bodyOffset;
        length = bodyBytes;
    } else {
        offset = headerOffset;
        length = 0;
    }
    return offset >= 0 && length >= 0;
}

bool MsgPartC::GetText(StringC& out, FILE* fp, bool wantHeaders, bool wantExt, bool wantBody,
                       bool unescape)
{
    if (wantHeaders && wantBody)
        wantExt = true;
    else if (accessType == ACCESS_INLINE)
        wantExt = false;
    if (!wantBody)
        unescape = false;
    if (!messageFile.length) {
        if (msg && msg->IsImap())
            return msg->GetPartTextHeld(this, out, wantHeaders, wantExt, wantBody);
        return false;
    }
    long offset, length;
    if (!SelectRange(wantHeaders, wantExt, wantBody, false, offset, length))
        return false;
    return ReadRange(out, fp, offset, length, unescape);
}

bool MsgPartC::ReadRange(StringC& out, FILE* fp, long offset, long length, bool unescape)
{
    if (length < 0)
        return false;
    FILE* opened = nullptr;
    if (!fp) {
        if (!OpenMessageFile(opened))
            return false;
        fp = opened;
    }
    bool ok = true;
    if (fseeko(fp, offset, SEEK_SET) != 0) {
        ShowFileError("Could not read file: ", messageFile, errno);
        ok = false;
    } else if (!unescape) {
        ok = length <= 0x7fffffffL && out.AppendFile(fp, static_cast<int>(length));
    } else {
        MimeLineReaderC in(fp);
        long left = length;
        while (left > 0) {
            unsigned n = in.Next(left);
            if (n == 0) {
                ShowFileError("Could not read file: ", messageFile, in.Failed() ? errno : EIO);
                ok = false;
                break;
            }
            left -= n;
            CharSpanC line = in.Piece();
            if (in.LineStart() && line.StartsWith(">From ", 6, 0, true) &&
                IsFromLine(line(1, line.length)))
                line.CutHead(1);
            out += line;
        }
    }
    if (opened)
        fclose(opened);
    return ok;
}

bool MsgPartC::HasFetchedData() const
{
    return dataFile.length && (accessType != ACCESS_LOCAL_FILE || userConfirmed);
}

// Appends the part's data file to out; on failure shows action, the file,
// the part's label and the system's error text, and returns false.
bool MsgPartC::AppendDataFile(StringC& out, const char* action)
{
    if (out.AppendFile(dataFile.data))
        return true;
    int error = errno;
    StringC label;
    GetLabel(label);
    StringC text(action);
    text += dataFile;
    text += "\nfor part \"";
    text += label;
    text += "\"\n";
    text += SystemErrorText(error);
    ShowError(text);
    return false;
}

bool MsgPartC::GetData(StringC& out, FILE* fp)
{
    if (accessType != ACCESS_INLINE) {
        if (!HasFetchedData())
            return GetText(out, fp, PartPieces::Body);
        return AppendDataFile(out, "Could not read file: ");
    }
    if (IsEncodedForDecode(encoding)) {
        if (!dataFile.length && !Decode(fp))
            return GetText(out, fp, PartPieces::Body);
        return AppendDataFile(out, "Could not read decoded body file: ");
    }
    return GetText(out, fp, PartPieces::Body,
                   msg && msg->CheckSafeFroms() ? StoredFroms::Unescape : StoredFroms::Keep);
}

bool MsgPartC::Decode(FILE* fp)
{
    if (!IsEncodedForDecode(encoding) || dataFile.length)
        return true;
    StringC path;
    FILE* output = OpenTempFile(path, "dec.");
    if (!output) {
        ShowFileError("Could not write file: ", TempDirectory() + "/dec.", errno);
        return false;
    }
    dataFile = path;
    deleteDataFile = true;
    bool textMode = PartHandlers().Handling(this).text;

    bool ok;
    if (messageFile.length) {
        if (bodyBytes <= 0)
            ok = bodyBytes == 0;
        else if (encoding == ENC_BASE64)
            ok = Base64DecodeFile(messageFile.data, dataFile.data, textMode, fp, output, bodyOffset,
                                  bodyBytes);
        else if (encoding == ENC_QUOTED_PRINTABLE)
            ok = QpDecodeFile(messageFile.data, dataFile.data, fp, output, bodyOffset, bodyBytes);
        else  // uuencoded and BinHex bodies are handed on as they stand
            ok = CopyRange(dataFile.data, output, fp, bodyOffset, bodyBytes, FromLines::Copy,
                           StoredFroms::Keep, FinalNewline::Omit);
    } else {
        StringC text;
        if (bodyBytes > 0)
            text.Reserve(static_cast<unsigned>(bodyBytes), false);
        ok = GetText(text, fp, PartPieces::Body);
        if (ok && encoding == ENC_BASE64)
            ok = Base64DecodeTextToFile(text, dataFile.data, textMode, output);
        else if (ok && encoding == ENC_QUOTED_PRINTABLE)
            ok = QpDecodeTextToFile(text, dataFile.data, output);
        else if (ok && !CharSpanC(text).WriteFile(output)) {
            ShowFileError("Could not write file: ", dataFile, errno);
            ok = false;
        }
    }
    if (fclose(output) != 0 && ok) {
        ShowFileError("Could not write file: ", dataFile, errno);
        ok = false;
    }
    if (!ok)
        ForgetDataFile();
    return ok;
}

bool MsgPartC::CreateDataFile()
{
    if (HasFetchedData())
        return true;
    if (accessType != ACCESS_INLINE)
        return false;
    StringC text;
    if (!GetData(text))
        return false;
    if (dataFile.length)
        return true;
    StringC path;
    FILE* output = OpenTempFile(path, "data.");
    if (!output) {
        ShowFileError("Could not write file: ", TempDirectory() + "/data.", errno);
        return false;
    }
    dataFile = path;
    deleteDataFile = true;
    bool ok = CharSpanC(text).WriteFile(output);
    int error = errno;
    if (fclose(output) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok)
        return true;
    ShowFileError("Could not write file: ", dataFile, error);
    ForgetDataFile();
    return false;
}

MsgPartOwnerC* MsgPartC::EmbeddedMsg()
{
    if (kind != CT_MESSAGE_RFC822)
        return nullptr;
    if (embeddedMsg)
        return embeddedMsg;
    EmbeddedMsgMakerT make = EmbeddedMsgMaker();
    if (!make)
        return nullptr;

    StringC file;
    long offset = 0, length = 0;
    if (HasFetchedData()) {
        file = dataFile;
        struct stat info;
        if (stat(dataFile.data, &info) == 0)
            length = info.st_size;
    } else if (messageFile.length) {
        file = messageFile;
        offset = bodyOffset;
        length = bodyBytes;
    } else {
        StringC text;
        if (!GetText(text, nullptr, PartPieces::Body))
            return nullptr;
        StringC path;
        FILE* output = OpenTempFile(path, "msg.");
        if (!output) {
            ShowFileError("Could not write file: ", TempDirectory() + "/msg.", errno);
            return nullptr;
        }
        bool ok = CharSpanC(text).WriteFile(output);
        int error = errno;
        if (fclose(output) != 0 && ok) {
            ok = false;
            error = errno;
        }
        ForgetDataFile();
        dataFile = path;
        deleteDataFile = true;
        if (!ok) {
            ShowFileError("Could not write file: ", dataFile, error);
            ForgetDataFile();
            return nullptr;
        }
        file = dataFile;
        length = text.length;
    }
    embeddedMsg = make(file, offset, length);
    if (embeddedMsg)
        embeddedMsg->Body();
    return embeddedMsg;
}

// ----------------------------------------------------------------- copying

bool MsgPartC::Copy(const char* outputName, FILE* output, FILE* input, bool wantHeaders,
                    bool wantExt, bool wantBody, bool escape, bool unescape, bool finalNewline)
{
    if (wantHeaders && wantBody)
        wantExt = true;
    else if (accessType == ACCESS_INLINE)
        wantExt = false;
    if (!wantBody)
        escape = unescape = false;
    if (!messageFile.length) {
        if (!msg || !msg->IsImap())
            return false;
        StringC text;
        if (!msg->GetPartTextHeld(this, text, wantHeaders, wantExt, wantBody))
            return false;
        return CharSpanC(text).WriteFile(output);
    }
    long offset, length;
    if (!SelectRange(wantHeaders, wantExt, wantBody, true, offset, length))
        return false;
    return CopyRange(outputName, output, input, offset, length, escape, unescape, finalNewline);
}

bool MsgPartC::CopyRange(const char* outputName, FILE* output, FILE* input, long offset,
                         long length, bool escape, bool unescape, bool finalNewline)
{
    if (!messageFile.length || length < 0)
        return false;
    StringC outName(outputName ? outputName : "");
    FILE* opened = nullptr;
    if (!input) {
        if (!OpenMessageFile(opened))
            return false;
        input = opened;
    }
    bool ok = true;
    char last = '\n';
    long left = length;
    if (fseeko(input, offset, SEEK_SET) != 0) {
        ShowFileError("Could not read file: ", messageFile, errno);
        ok = false;
    } else if (escape || unescape) {
        MimeLineReaderC in(input);
        while (ok && left > 0) {
            unsigned n = in.Next(left);
            if (n == 0) {
                ShowFileError("Could not read file: ", messageFile, in.Failed() ? errno : EIO);
                ok = false;
                break;
            }
            left -= n;
            CharSpanC line = in.Piece();
            last = line.data[n - 1];
            bool written = true;
            if (in.LineStart() && escape && IsFromLine(line))
                written = WriteAll(output, ">", 1);
            else if (in.LineStart() && unescape && line.StartsWith(">From ", 6, 0, true) &&
                     IsFromLine(line(1, line.length)))
                line.CutHead(1);
            if (!written || !WriteAll(output, line.data, line.length)) {
                ShowFileError("Could not write file: ", outName, errno);
                ok = false;
            }
        }
    } else {
        // A range cut short by the end of the file is copied as far as it goes.
        CopyEnd end = CopyBytes(input, output, left, last);
        if (end == CopyEnd::ReadFailed)
            ShowFileError("Could not read file: ", messageFile, errno);
        else if (end == CopyEnd::WriteFailed)
            ShowFileError("Could not write file: ", outName, errno);
        ok = end == CopyEnd::Done || end == CopyEnd::ShortInput;
    }
    if (ok && finalNewline && length >= 1 && last != '\n' && !WriteAll(output, "\n", 1))
        ok = false;
    if (ok && fflush(output) != 0)
        ok = false;
    if (opened)
        fclose(opened);
    return ok;
}

bool MsgPartC::WriteTyped(const char* outputName, FILE* output)
{
    StringC outName(outputName ? outputName : "");
    StringC text;
    FILE* input = nullptr;
    if (messageFile.length) {
        if (!OpenMessageFile(input))
            return false;
        if (totalBytes < 0 || fseeko(input, headerOffset, SEEK_SET) != 0) {
            ShowFileError("Could not read file: ", messageFile, totalBytes < 0 ? EINVAL : errno);
            fclose(input);
            return false;
        }
    } else if (!GetText(text, nullptr,
                        PartPieces::Headers | PartPieces::ExternalHeaders | PartPieces::Body)) {
        return false;
    }
    bool ok = true;
    if (noContentType) {
        StringC line("Content-Type: ");
        line += typeText;
        line += "\n";
        if (!WriteAll(output, line.data, line.length)) {
            ShowFileError("Could not write file: ", outName, errno);
            ok = false;
        }
    }
    if (input) {
        char last = '\n';
        CopyEnd end = ok ? CopyBytes(input, output, totalBytes, last) : CopyEnd::Done;
        if (end == CopyEnd::ReadFailed || end == CopyEnd::ShortInput)
            ShowFileError("Could not read file: ", messageFile,
                          end == CopyEnd::ReadFailed ? errno : EIO);
        else if (end == CopyEnd::WriteFailed)
            ShowFileError("Could not write file: ", outName, errno);
        ok = ok && end == CopyEnd::Done;
        fclose(input);
    } else {
        for (unsigned at = 0; ok && at < text.length; at += BLOCK_SIZE) {
            unsigned n = text.length - at < BLOCK_SIZE ? text.length - at : BLOCK_SIZE;
            if (!WriteAll(output, text.data + at, n)) {
                ShowFileError("Could not write file: ", outName, errno);
                ok = false;
            }
        }
    }
    return ok;
}

// ------------------------------------------------------------------ labels

// The Content-Description text when it says something ("default" does not).
bool MsgPartC::UsableDescription(StringC& out) const
{
    StringC description;
    if (!GetHeaderText("Content-Description", description) || !description.length ||
        description.Equals("default", 7, 0, false))
        return false;
    out += description;
    return true;
}

void MsgPartC::GetLabelFrom(StringC& label, bool load)
{
    label.Clear();
    if (UsableDescription(label))
        return;
    for (MimeParamC* list : {extParams, typeParams})
        if (MimeParamC* name = FindParam("name", list)) {
            label = name->value;
            return;
        }
    if (kind == CT_MESSAGE_RFC822) {
        if (embeddedSubject) {
            embeddedSubject->GetValueText(label);
            return;
        }
        MsgPartOwnerC* enclosed = load ? EmbeddedMsg() : embeddedMsg;
        if (enclosed) {
            enclosed->GetSubject(label);
            return;
        }
    }
    if (MimeParamC* name = Param("filename")) {
        label = name->value;
    } else if (MimeParamC* dispositionName = FindParam("name", dispositionParams)) {
        label = dispositionName->value;
    } else {
        label = typeText;
    }
}

void MsgPartC::GetLabel(StringC& label)
{
    GetLabelFrom(label, true);
}

void MsgPartC::GetLabelNoLoad(StringC& label)
{
    GetLabelFrom(label, false);
}

void MsgPartC::GetFileName(StringC& name) const
{
    if (dataFile.length && accessType != ACCESS_MAIL_SERVER) {
        name += dataFile;
        return;
    }
    // A local-file body names its own path; every other name is only a
    // suggestion from the sender.
    MimeParamC* external = FindParam("name", extParams);
    if (external && accessType == ACCESS_LOCAL_FILE) {
        name += external->value;
        return;
    }
    StringC description;
    UsableDescription(description);
    CharSpanC describedName(description);
    MimeParamC* typeName = FindParam("name", typeParams);
    MimeParamC* fileName = Param("filename");
    MimeParamC* dispositionName = FindParam("name", dispositionParams);
    for (const CharSpanC* candidate :
         {external ? &external->value : nullptr, typeName ? &typeName->value : nullptr,
          fileName ? &fileName->value : nullptr,
          dispositionName ? &dispositionName->value : nullptr,
          description.length ? &describedName : nullptr}) {
        if (!candidate)
            continue;
        StringC safe = SafeFileName(*candidate);
        if (safe.length) {
            name += safe;
            return;
        }
    }
    name += messageFile.length ? messageFile : StringC("Unknown");
}

void MsgPartC::Description(StringC& out) const
{
    GetHeaderText("Content-Description", out);
}

void MsgPartC::Disposition(StringC& out) const
{
    GetHeaderText("Content-Disposition", out);
}

bool MsgPartC::IsAttachment() const
{
    StringC disposition;
    return GetHeaderText("Content-Disposition", disposition) &&
           disposition.StartsWith("attachment", 10, 0, false);
}

// ------------------------------------------------------------ alternatives

MsgPartC* MsgPartC::BestAlternative(bool forPrinting)
{
    if (kind != CT_MULTIPART_ALTERNATIVE || !child)
        return nullptr;
    MsgPartC* best = nullptr;
    for (MsgPartC* c = child; c; c = c->next) {
        bool acceptable;
        if (forPrinting) {
            if (c->accessType != ACCESS_INLINE && c->accessType != ACCESS_LOCAL_FILE)
                acceptable = false;
            else if (c->kind == CT_APPLICATION_OCTET_STREAM || c->kind == CT_IMAGE_JPEG ||
                     c->kind == CT_IMAGE_GIF || c->group == GROUP_AUDIO || c->kind == CT_VIDEO_MPEG)
                acceptable = false;
            else if (c->kind == CT_UNKNOWN)
                acceptable = PartHandlers().Handling(c).printed;
            else
                acceptable = true;
        } else {
            switch (c->kind) {
            case CT_TEXT_PLAIN:
            case CT_TEXT_RICHTEXT:
            case CT_TEXT_ENRICHED:
            case CT_MULTIPART_MIXED:
            case CT_MULTIPART_ALTERNATIVE:
            case CT_MULTIPART_DIGEST:
            case CT_MESSAGE_RFC822:
            case CT_APPLICATION_OCTET_STREAM:
            case CT_APPLICATION_POSTSCRIPT:
            case CT_IMAGE_GIF:
            case CT_IMAGE_JPEG:
            case CT_VIDEO_MPEG:
                acceptable = true;
                break;
            case CT_UNKNOWN:
                acceptable = c->group == GROUP_AUDIO || PartHandlers().Handling(c).shown;
                break;
            default:
                acceptable = c->group == GROUP_AUDIO;
            }
        }
        if (!acceptable)
            break;
        best = c;
    }
    if (best)
        return best;
    MsgPartC* last = child;
    while (last->next)
        last = last->next;
    return last;
}

MsgPartC* MsgPartC::TextAlternative()
{
    if (kind != CT_MULTIPART_ALTERNATIVE || !child)
        return nullptr;
    MsgPartC* result = child;
    for (MsgPartC* c = child; c; c = c->next) {
        bool text = c->accessType == ACCESS_INLINE && c->group == GROUP_TEXT &&
                    !c->IsAttachment() &&
                    (c->kind == CT_TEXT_PLAIN || c->kind == CT_TEXT_RICHTEXT ||
                     c->kind == CT_TEXT_ENRICHED);
        if (!text)
            break;
        result = c;
    }
    return result;
}

bool MsgPartC::AllPlainText()
{
    if (kind == CT_TEXT_PLAIN)
        return true;
    if (group == GROUP_TEXT)
        return false;
    if (group != GROUP_MULTIPART)
        return true;
    if (kind == CT_MULTIPART_ALTERNATIVE) {
        MsgPartC* best = BestAlternative(false);
        return best ? best->AllPlainText() : true;
    }
    for (MsgPartC* c = child; c; c = c->next)
        if (!c->AllPlainText())
            return false;
    return true;
}

bool MsgPartC::IsExternalBody() const
{
    return accessType != ACCESS_INLINE;
}

bool MsgPartC::NeedsFetch() const
{
    switch (accessType) {
    case ACCESS_INLINE:
        return false;
    case ACCESS_LOCAL_FILE:
        return !userConfirmed;
    case ACCESS_MAIL_SERVER:
        return true;
    default: {
        MimeParamC* permission = Param("permission");
        return (permission && permission->value.Equals("read-write", 10, 0, false)) ||
               !dataFile.length;
    }
    }
}
