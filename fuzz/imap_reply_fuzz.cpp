// One IMAP server reply of arbitrary bytes, as the connection hands it on
// (literals in their wire form): the count replies, the items of a FETCH
// reply, a body structure in any item, the names of a LIST reply, and the
// reply read string by string, as the readers step through it.  Every step
// that succeeds moves on, so no reader that loops over the reply can spin.
#include "content/MsgPartC.h"
#include "fuzz/FuzzMsgOwner.h"
#include "fuzz/FuzzQuiet.h"
#include "mailstore/ImapBodyReaderC.h"
#include "mailstore/ImapReplies.h"
#include "mailstore/ImapText.h"

#include <cstdint>
#include <cstdlib>

static void Sections(const MsgPartC* part)
{
    ImapPartSection(part, true, true);
    ImapPartSection(part, false, false);
    for (const MsgPartC* c = part->child; c; c = c->next)
        Sections(c);
}

static void ReadBody(const StringC& text)
{
    FuzzMsgOwnerC msg;
    MsgPartC root;
    root.msg = &msg;
    ImapBodyReaderC reader(text);
    if (reader.Read(&root) > text.length)
        abort();
    NumberImapParts(&root);
    Sections(&root);
}

static void StepThrough(const StringC& reply)
{
    unsigned pos = 0;
    while (pos < reply.length) {
        unsigned before = pos;
        StringC out;
        bool parsed = reply.data[pos] == '(' ? SkipImapList(reply, pos)
                                             : ParseImapString(reply, pos, out);
        if (!parsed)
            pos = before + 1;
        else if (pos <= before || pos > reply.length)
            abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzQuietC quiet;
    StringC reply;
    reply.Set(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(size));
    IsMailboxCount(reply);
    IsAnyFetch(reply);
    ImapCountReply(reply, "EXISTS");
    TrailingLiteralLength(reply);
    StepThrough(reply);

    FetchItemC items[maxFetchItems];
    unsigned count = 0;
    ParseFetchItems(reply, items, count, maxFetchItems);
    if (count > maxFetchItems)
        abort();
    for (unsigned i = 0; i < count; ++i) {
        ReplyItemName(items[i].name.data ? items[i].name.data : "");
        if (items[i].value.StartsWith('('))
            ReadBody(items[i].value);
    }
    ReadBody(reply);

    unsigned pos = 0;
    StringC delimiter, name;
    if (SkipImapList(reply, pos) && ParseImapString(reply, pos, delimiter))
        ParseImapString(reply, pos, name);
    return 0;
}
