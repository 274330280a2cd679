#include "foundation/CallbackListC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Recorder {
    std::string calls;
    CallbackListC* list = nullptr;
};

struct Tagged {
    Recorder* rec;
    char tag;
};

void Record(void* callData, void* clientData)
{
    Tagged* t = static_cast<Tagged*>(clientData);
    t->rec->calls += t->tag;
    (void)callData;
}

}  // namespace

TEST(Callbacks, CallsEntriesInOrderAndRemovesBoth)
{
    Recorder rec;
    Tagged a{&rec, 'a'}, b{&rec, 'b'};
    CallbackListC list;
    CallCallbacks(list, nullptr);
    AddCallback(list, Record, &a);
    AddCallback(list, Record, &b);
    AddCallback(list, Record, &a);
    AddCallback(list, nullptr, &a);
    CallCallbacks(list, nullptr);
    EXPECT_EQ(rec.calls, "aba");
    RemoveCallback(list, Record, &a);
    EXPECT_EQ(list.Size(), 2u);
    rec.calls.clear();
    CallCallbacks(list, nullptr);
    EXPECT_EQ(rec.calls, "b");
    DeleteCallbacks(list);
}

TEST(Callbacks, ChainOperations)
{
    Recorder rec;
    Tagged a{&rec, 'a'}, b{&rec, 'b'}, c{&rec, 'c'};
    CallbackEntryC* head = nullptr;
    AddToCallbackChain(head, Record, &a);
    AddToCallbackChain(head, Record, &b);
    AddToCallbackChain(head, Record, &c);
    CallCallbackChain(head, nullptr);
    EXPECT_EQ(rec.calls, "abc");
    RemoveFromCallbackChain(head, Record, &a);
    RemoveFromCallbackChain(head, Record, &c);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->clientData, &b);
    EXPECT_EQ(head->next, nullptr);
    CallbackEntryC copy(*head);
    EXPECT_EQ(copy.next, nullptr);
    DeleteCallbackChain(head);
    EXPECT_EQ(head, nullptr);
}
