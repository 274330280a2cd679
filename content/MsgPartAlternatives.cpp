// Choosing among alternatives, and the tests for parts held elsewhere.
#include "content/MsgPartC.h"

#include "content/MimeCodes.h"
#include "content/MimeParamC.h"
#include "content/PartHandlersC.h"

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
        // The first part that cannot be used ends the walk, even if a later one could be. For
        // printing, in-line parts text/plain, image/gif, text/plain stop at the GIF, so the first
        // is returned and the third is never looked at.
        if (!acceptable)
            break;
        best = c;
    }
    if (best)
        return best;
    // Reached when the first child was already refused. The last child is returned then,
    // acceptable or not, so null comes back only for a part that is no multipart/alternative or
    // has no children.
    MsgPartC* last = child;
    while (last->next)
        last = last->next;
    return last;
}

// Keeps the last of the leading run of in-line, non-attachment text parts: plain, enriched, GIF
// gives the enriched one. The result starts at the first child, so when that one is no such text
// it is returned all the same; a caller must check what it got.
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
    // Text of another kind makes the answer false; a part outside the text and multipart groups,
    // such as an image, counts as plain.
    if (group == GROUP_TEXT)
        return false;
    if (group != GROUP_MULTIPART)
        return true;
    if (kind == CT_MULTIPART_ALTERNATIVE) {
        // Only the alternative picked for display counts, so text/plain followed by text/enriched
        // gives false.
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
        // A data file means the body is already here, but read-write permission asks for a fetch
        // even then.
        MimeParamC* permission = Param("permission");
        return (permission && permission->value.Equals("read-write", 10, 0, false)) ||
               !dataFile.length;
    }
    }
}
