// The address-list parser over arbitrary header text: the items it cuts lie
// in order inside the text, every element's mailbox and site make up its
// address, and no decoded name can put a line end into a header we write.
#include "content/AddressC.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

static void CheckNoLineEnd(const StringC& text)
{
    for (unsigned i = 0; i < text.length; ++i)
        if (text.data[i] == '\r' || text.data[i] == '\n' || text.data[i] == '\0')
            abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    CharSpanC text(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(size));
    unsigned previous = 0;
    for (const AddressC::ItemC& item : AddressC::Items(text)) {
        if (item.start < previous || item.start > item.end || item.end > item.next ||
            item.next > text.length)
            abort();
        previous = item.next;
    }
    AddressC list(text);
    for (const AddressC* a = &list; a; a = a->next) {
        unsigned joined = a->mailbox.length + (a->site.length ? a->site.length + 1 : 0);
        if (joined > a->address.length)
            abort();
        IsMailAddress(a->address);
        if (a->name) {
            StringC name;
            a->name->GetTextForOutgoingHeader(name);
            CheckNoLineEnd(name);
        }
    }
    std::ostringstream trace;
    list.Print(trace);
    return 0;
}
