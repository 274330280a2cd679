#include "foundation/CallbackListC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Recorder {
    std::string calls;
    CallbackListC* list = nullptr;
    CallbackEntryC** chain = nullptr;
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

namespace {

// Callbacks that change the list they are called from; the tag says what:
// '+' adds an entry tagged 'n', '-' removes itself, 'x' removes the entry
// tagged 'c' (not yet called), 'k' removes the chain entry tagged 'c'.
Tagged* added;
Tagged* victim;

void Meddle(void*, void* clientData)
{
    Tagged* t = static_cast<Tagged*>(clientData);
    t->rec->calls += t->tag;
    if (t->tag == '+')
        AddCallback(*t->rec->list, Record, added);
    else if (t->tag == '-')
        RemoveCallback(*t->rec->list, Meddle, t);
    else if (t->tag == 'x')
        RemoveCallback(*t->rec->list, Record, victim);
    else if (t->tag == 'k')
        RemoveFromCallbackChain(*t->rec->chain, Record, victim);
}

}  // namespace

TEST(Callbacks, ListsChangedWhileBeingCalled)
{
    struct Case {
        const char* tags;  // the registered entries, in order
        const char* firstRun;
        const char* secondRun;
    } cases[] = {
        {"a+b", "a+b", "a+bn"},  // an added entry waits for the next call
        {"a-b", "a-b", "ab"},    // removing itself: the rest still run once
        {"axbc", "axb", "axb"},  // an entry removed before its turn is skipped
        {"cax", "cax", "ax"},    // removing one already called
        {"--", "--", ""},
    };
    for (const Case& c : cases) {
        Recorder rec;
        CallbackListC list;
        rec.list = &list;
        std::vector<Tagged> tags;
        tags.reserve(16);
        Tagged n{&rec, 'n'};
        added = &n;
        for (const char* t = c.tags; *t; ++t) {
            tags.push_back(Tagged{&rec, *t});
            bool plain = *t >= 'a' && *t <= 'c';
            AddCallback(list, plain ? Record : Meddle, &tags.back());
            if (*t == 'c')
                victim = &tags.back();
        }
        CallCallbacks(list, nullptr);
        EXPECT_EQ(rec.calls, c.firstRun) << c.tags;
        rec.calls.clear();
        CallCallbacks(list, nullptr);
        EXPECT_EQ(rec.calls, c.secondRun) << c.tags;
        DeleteCallbacks(list);
    }
}

TEST(Callbacks, ChainChangedWhileBeingCalled)
{
    Recorder rec;
    CallbackEntryC* head = nullptr;
    rec.chain = &head;
    Tagged a{&rec, 'a'}, k{&rec, 'k'}, c{&rec, 'c'}, d{&rec, 'd'};
    victim = &c;
    AddToCallbackChain(head, Record, &a);
    AddToCallbackChain(head, Meddle, &k);
    AddToCallbackChain(head, Record, &c);  // right after the remover
    AddToCallbackChain(head, Record, &d);
    CallCallbackChain(head, nullptr);
    EXPECT_EQ(rec.calls, "akd");
    DeleteCallbackChain(head);
}
