#include "mailstore/CarriedMarksC.h"

#include "content/MsgListC.h"
#include "mailstore/FileFolderMsgC.h"
#include "mailstore/MsgC.h"

#include <map>

// What the user marks; the other bits of the status word the program works
// out from the message itself.
static const uint32_t userMarks[] = {MSG_READ,      MSG_DELETED, MSG_SAVED,    MSG_REPLIED,
                                     MSG_FORWARDED, MSG_RESENT,  MSG_PRINTED,  MSG_FILTERED,
                                     MSG_FLAGGED,   MSG_ANNOUNCED};

// Only a single-file folder's messages know their start; 0 for any other.
static uint64_t SampleOf(MsgC* message)
{
    CharSpanC separator;
    uint64_t sample = 0;
    FileFolderMsgC* own = FileFolderMsgC::Of(message);
    return own && own->StartAsRead(separator, sample) ? sample : 0;
}

static std::string KeyOf(const std::string& id, uint64_t sample)
{
    return id + '\0' + std::to_string(sample);
}

void CarriedMarksC::Take(MsgListC& messages, int code)
{
    storage = code;
    marked.clear();
    for (unsigned i = 0; i < messages.Size(); ++i) {
        MsgC* message = messages[i];
        if (message->StorageType() != storage)
            continue;
        CharSpanC id = message->Id();
        marked.push_back({std::string(id.data ? id.data : "", id.length), SampleOf(message),
                          message->Status(), false});
    }
}

// Marks the file gives (read) stay; a message the user had seen is no
// longer new.  Marks that were saved already leave the message unchanged:
// only a message changed since its last save has its storage written.
void CarriedMarksC::Give(const MarkedC& marks, MsgC* message)
{
    bool changed = message->IsChanged() || (marks.status & MSG_CHANGED);
    for (uint32_t bit : userMarks) {
        if ((marks.status & bit) && !message->IsSet(bit))
            message->SetStatus(bit, StatusStore::Write);
    }
    if (!(marks.status & MSG_NEW) && message->IsNew())
        message->ClearStatus(MSG_NEW, StatusStore::Write);
    if (!changed)
        message->ClearStatus(MSG_CHANGED, StatusStore::Write);
}

// The one mark taken from a message of that id and not given yet, or
// none when there are several.
size_t CarriedMarksC::OnlyLeft(const std::vector<size_t>& withId) const
{
    size_t only = none;
    for (size_t i : withId) {
        if (marked[i].given)
            continue;
        if (only != none)
            return none;
        only = i;
    }
    return only;
}

unsigned CarriedMarksC::GiveBack(MsgListC& messages)
{
    // Messages of one id and sample are found again in their order.
    std::map<std::string, std::vector<size_t>> byKey, byId;
    for (size_t i = marked.size(); i-- > 0;) {
        byKey[KeyOf(marked[i].id, marked[i].sample)].push_back(i);
        if (!marked[i].id.empty())
            byId[marked[i].id].push_back(i);
    }
    unsigned found = 0;
    std::map<std::string, std::vector<MsgC*>> notFound;
    for (unsigned i = 0; i < messages.Size(); ++i) {
        MsgC* message = messages[i];
        if (message->StorageType() != storage)
            continue;
        CharSpanC span = message->Id();
        std::string id(span.data ? span.data : "", span.length);
        std::vector<size_t>& same = byKey[KeyOf(id, SampleOf(message))];
        if (same.empty()) {
            notFound[id].push_back(message);
            continue;
        }
        marked[same.back()].given = true;
        Give(marked[same.back()], message);
        same.pop_back();
        ++found;
    }
    // A header block changed at its start (a Status line added to a short
    // one) has another sample: its id alone finds it, where it is unique.
    for (const auto& [id, left] : notFound) {
        auto before = byId.find(id);
        size_t only = before != byId.end() && left.size() == 1 ? OnlyLeft(before->second) : none;
        if (only == none)
            continue;
        marked[only].given = true;
        Give(marked[only], left.front());
        ++found;
    }
    return found;
}

StringC CarriedMarksC::Told(unsigned found) const
{
    StringC text = "It was changed by another program: ";
    if (marked.empty())
        return text + "it was read again.";
    return text + StringC(std::to_string(found).c_str()) + " of the " +
           StringC(std::to_string(marked.size()).c_str()) +
           " messages it held were found again and keep your marks.";
}
