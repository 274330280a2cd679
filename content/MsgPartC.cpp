/*
 * Sets up, empties and destroys a body-part node and answers lookups in its header and parameter
 * lists. The constructor and Reset both end in Init, which gives the plain fields their unscanned
 * values; Free releases what the node owns and runs from Reset and the destructor. Children are
 * deleted by their parent's Free, so destroying the root takes down the whole tree. Lists are
 * searched from the front, and the first matching name wins.
 */
#include "content/MsgPartC.h"

#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/MsgPartOwnerC.h"
#include "content/MsgPartSupport.h"

#include <unistd.h>

using MsgPartSupport::DeleteParams;

namespace {

// One walk looks for the key and finds the tail. A known key keeps its place and takes the new
// value, except when the two differ only in case: with Mixed stored, setting mixed leaves Mixed.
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
    // The hook sees the part still whole, and a parent's call comes before those of its children,
    // which Free deletes.
    if (partGoneHook)
        partGoneHook(this);
    Free();
}

// A size or count of -1 means not measured yet. The owning pointers are not touched, so on a node
// in use Free must run first.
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
    headerSeparator = 1;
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
    // The name is dropped even when the file is not ours; only the unlink depends on the flag.
    dataFile.Clear();
    deleteDataFile = false;
    ForgetNamedDataFile();
}

void MsgPartC::ForgetNamedDataFile()
{
    if (namedDataFile.length)
        unlink(namedDataFile.data);
    namedDataFile.Clear();
}

void MsgPartC::Reset()
{
    Free();
    typeText.Clear();
    type.Clear();
    subtype.Clear();
    // Free leaves this name and its flag set; clearing both keeps a later Free from unlinking the
    // same path again.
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

// The result points into the parameter itself, so it must not be used after Reset or the part's
// end.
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
