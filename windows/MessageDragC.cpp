/*
 * Keeps one offer in a function-local static. The address of its row list identifies the drag:
 * Take compares that address but never dereferences it.
 */
#include "windows/MessageDragC.h"

namespace {

struct OfferC {
    std::unique_ptr<VItemListC> items;
    MsgListC messages;
};

OfferC& Current()
{
    static OfferC offer;
    return offer;
}

}  // namespace

const void* MessageDragC::Offer(std::unique_ptr<VItemListC> items, const MsgListC& messages)
{
    OfferC& offer = Current();
    offer.items = std::move(items);
    offer.messages = messages;
    return offer.items.get();
}

bool MessageDragC::Take(const void* clientData, MsgListC& messages)
{
    OfferC& offer = Current();
    // An empty slot holds null too, so a null pointer needs its own test.
    if (!clientData || clientData != offer.items.get())
        return false;
    messages = offer.messages;
    offer.items.reset();
    offer.messages.RemoveAll();
    return true;
}
