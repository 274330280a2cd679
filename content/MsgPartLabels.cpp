// A part's label, file name, description and disposition.
#include "content/MsgPartC.h"

#include "content/HeaderC.h"
#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/MsgPartOwnerC.h"

namespace {

// A name from a message made fit to be a file name: its last path
// component, control characters removed.  Empty when nothing usable is
// left, so the caller goes on to its next choice.
StringC SafeFileName(const CharSpanC& name)
{
    // "a/b/report.txt" gives "report.txt", while "dir/" gives an empty name. The length test keeps
    // the start index from wrapping below zero for an empty name.
    const char* slash = name.FindLast('/', name.length ? name.length - 1 : 0);
    CharSpanC base = slash ? name(static_cast<unsigned>(slash - name.data) + 1, name.length) : name;
    StringC safe;
    for (unsigned i = 0; i < base.length; i++) {
        // Compared unsigned, so bytes from 0x80 up, as in UTF-8 names, are kept; as signed values
        // they would fall below 0x20 and be dropped.
        unsigned char c = static_cast<unsigned char>(base.data[i]);
        if (c >= 0x20 && c != 0x7f)
            safe += static_cast<char>(c);
    }
    if (safe.Equals(".") || safe.Equals(".."))
        safe.Clear();
    return safe;
}

}  // namespace

// ------------------------------------------------------------------ labels

// The Content-Description text when it says something ("default" does not).
bool MsgPartC::UsableDescription(StringC& out) const
{
    // Collected apart from out, which therefore stays untouched when the answer is false.
    StringC description;
    if (!GetHeaderText("Content-Description", description) || !description.length ||
        description.Equals("default", 7, 0, false))
        return false;
    out += description;
    return true;
}

// Takes the first choice that exists: description, a name parameter, the enclosed message's
// subject, the file name from the disposition side, and last the type. Names are taken as sent,
// without the cleaning GetFileName applies.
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
        // A subject header already set on the part spares building the enclosed message.
        if (embeddedSubject) {
            embeddedSubject->GetValueText(label);
            return;
        }
        // Without load, only a message that is already built is asked, so no file is written and
        // nothing is fetched just for a label.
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

// Appends to name. The first two cases give a path to an existing or named file and are not cut
// down; the later candidates pass through SafeFileName.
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
    // The order is the preference. A candidate that cleans to nothing, such as "..", gives way to
    // the next one.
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
    // Matched as a prefix in either case, so "Attachment; filename=x" counts; a part without the
    // header is no attachment.
    StringC disposition;
    return GetHeaderText("Content-Disposition", disposition) &&
           disposition.StartsWith("attachment", 10, 0, false);
}
