#include <gtest/gtest.h>

#include "foundation/CallbackSetC.h"

#include <memory>
#include <string>

namespace {

// An object holding its callbacks as the items do: one record pointer.
struct HolderC {
    CallbackSetC* calls = nullptr;
    std::string log;
    ~HolderC() { CallbackSetC::Release(calls); }
    void Add(unsigned chain, CallbackFn fn, void* data)
    {
        calls = CallbackSetC::Add(calls, {chain, fn, data});
    }
    void Remove(unsigned chain, CallbackFn fn, void* data)
    {
        calls = CallbackSetC::Remove(calls, {chain, fn, data});
    }
};

char a[] = "a", b[] = "b", c[] = "c";

void Note(void* holder, void* mark)
{
    static_cast<HolderC*>(holder)->log += static_cast<const char*>(mark);
}

void RemoveB(void* holder, void* mark)
{
    Note(holder, mark);
    static_cast<HolderC*>(holder)->Remove(0, Note, b);
}

void RemoveSelf(void* holder, void* mark)
{
    Note(holder, mark);
    static_cast<HolderC*>(holder)->Remove(0, RemoveSelf, mark);
}

void DeleteHolder(void* holder, void*)
{
    delete static_cast<HolderC*>(holder);
}

}  // namespace

TEST(CallbackSetC, HoldersOfTheSameEntriesShareOneRecord)
{
    HolderC first, second, other;
    for (HolderC* h : {&first, &second, &other}) {
        h->Add(0, Note, a);
        h->Add(1, Note, b);
    }
    other.Add(1, Note, c);
    EXPECT_EQ(first.calls, second.calls);
    EXPECT_NE(first.calls, other.calls);
    other.Remove(1, Note, c);
    EXPECT_EQ(first.calls, other.calls) << "a removal finds the shared record too";
    second.Remove(1, Note, b);
    second.Remove(0, Note, a);
    EXPECT_EQ(second.calls, nullptr);
    second.Remove(0, Note, a);
    EXPECT_EQ(second.calls, nullptr);
}

// Each chain calls its own entries in the order they were added; removing
// takes every equal entry of that chain and nothing else.
TEST(CallbackSetC, ChainsCallTheirOwnEntriesInOrder)
{
    HolderC h;
    h.Add(0, Note, a);
    h.Add(1, Note, b);
    h.Add(0, Note, c);
    h.Add(0, Note, a);
    CallbackSetC::Call(h.calls, 0, &h);
    EXPECT_EQ(h.log, "aca");
    h.log.clear();
    h.Remove(0, Note, a);
    CallbackSetC::Call(h.calls, 0, &h);
    CallbackSetC::Call(h.calls, 1, &h);
    CallbackSetC::Call(h.calls, 2, &h);
    EXPECT_EQ(h.log, "cb");
}

// What a call removes is not called after it; what it adds waits for the
// next call; an entry may delete the holder as the last one called.
TEST(CallbackSetC, CallsSurviveChangesMadeByTheCalls)
{
    HolderC h;
    h.Add(0, RemoveB, a);
    h.Add(0, Note, b);
    h.Add(0, Note, c);
    CallbackSetC::Call(h.calls, 0, &h);
    EXPECT_EQ(h.log, "ac");

    HolderC self;
    self.Add(0, RemoveSelf, a);
    self.Add(0, Note, b);
    CallbackSetC::Call(self.calls, 0, &self);
    CallbackSetC::Call(self.calls, 0, &self);
    EXPECT_EQ(self.log, "abb");

    HolderC* doomed = new HolderC;
    doomed->Add(0, Note, a);
    doomed->Add(0, DeleteHolder, nullptr);
    CallbackSetC::Call(doomed->calls, 0, doomed);
}
