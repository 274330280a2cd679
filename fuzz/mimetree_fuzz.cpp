// The body-part scan over arbitrary bytes as one message, with and without
// a byte limit and a separator test, then every part read and copied back.
#include "content/MsgPartC.h"
#include "fuzz/FuzzMsgOwner.h"
#include "fuzz/FuzzStreams.h"

#include <cstdint>
#include <cstring>

namespace {

// A line beginning with From counts as a separator only right after a blank line, so one in the
// middle of a paragraph is passed over.
bool FromAfterBlank(MsgPartOwnerC*, const CharSpanC& line, bool previousBlank)
{
    return previousBlank && line.StartsWith("From ", 5, 0, true);
}

void Walk(MsgPartC* part, FILE* in, FILE* out)
{
    StringC text, label;
    part->GetText(text, in, true, true, true);
    part->GetText(text, in, false, false, true, true);
    part->Copy("out", out, in, false, true, true, true, false, true);
    part->Copy("out", out, in, true, false, true, false, true, false);
    part->GetLabelNoLoad(label);
    part->GetFileName(label);
    part->BestAlternative(false);
    part->TextAlternative();
    for (MsgPartC* c = part->child; c; c = c->next)
        Walk(c, in, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    unsigned mode = data[0];
    std::string message(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The size check above leaves at least one byte here; fmemopen may refuse a buffer of length
    // zero.
    FILE* in = fmemopen(&message[0], message.size(), "r");
    if (!in)
        return 0;
    FuzzMsgOwnerC msg;
    MsgPartC root;
    root.messageFile = "fuzz input";
    root.msg = &msg;
    // With the lowest bit set, the high four bits shrink the limit: mode 0x31 on 100 bytes gives
    // 100 / 4 = 25. Otherwise -1 stands for no limit.
    long limit = mode & 1 ? static_cast<long>(message.size()) / (1 + (mode >> 4)) : -1;
    if (root.ScanHeaders(in)) {
        // The limit counts from the start of the message, the body from its offset. Headers that
        // run past the limit, say 25 - 40 = -15, give 0, since a negative length would read as no
        // limit.
        long body = limit >= 0 ? limit - root.bodyOffset : -1;
        root.Scan(in, body < 0 && limit >= 0 ? 0 : body, mode & 2 ? FromAfterBlank : nullptr);
        root.SetPartNumber("1");
        root.MaxNumberLength();
        root.LastPart();
        root.FindPart("2.1");
        root.AllPlainText();
        std::string copied = IntoMemory([&](FILE* out) { Walk(&root, in, out); });
    }
    fclose(in);
    return 0;
}
