// One registered callback: a function and the client data passed back to
// it.  Objects that need only a few notifications keep their entries in a
// singly linked chain through next; the others keep a CallbackListC.
#ifndef QRV_FOUNDATION_CALLBACKENTRYC_H
#define QRV_FOUNDATION_CALLBACKENTRYC_H

typedef void (*CallbackFn)(void* callData, void* clientData);

class CallbackEntryC {
public:
    CallbackFn function;
    void* clientData;
    CallbackEntryC* next;

    CallbackEntryC() : function(nullptr), clientData(nullptr), next(nullptr) {}
    CallbackEntryC(CallbackFn fn, void* data) : function(fn), clientData(data), next(nullptr) {}
    // A copy takes the function and client data, never the chain link: a
    // copy starts outside any chain, and assignment keeps the target's.
    CallbackEntryC(const CallbackEntryC& other)
        : function(other.function), clientData(other.clientData), next(nullptr)
    {
    }
    CallbackEntryC& operator=(const CallbackEntryC& other)
    {
        function = other.function;
        clientData = other.clientData;
        return *this;
    }

    void Set(CallbackFn fn, void* data)
    {
        function = fn;
        clientData = data;
    }

    // Calls function (callData, clientData); an empty entry calls nothing.
    void Call(void* callData) const
    {
        if (function)
            function(callData, clientData);
    }

    // Order by function address, then client data, both unsigned: -1, 0, 1.
    int Compare(const CallbackEntryC& other) const;
    bool Equals(const CallbackEntryC& other) const
    {
        return function == other.function && clientData == other.clientData;
    }
};

// Calls each entry of the chain from head in order.  An entry may remove
// itself, or any other entry, from the chain while it is called; an entry
// removed before its turn is not called.
void CallCallbackChain(CallbackEntryC* const& head, void* callData);
// Links a new entry at the tail (or as the head of an empty chain).
CallbackEntryC* AddToCallbackChain(CallbackEntryC*& head, CallbackFn fn, void* clientData);
// Unlinks and deletes every entry with that function and client data.
void RemoveFromCallbackChain(CallbackEntryC*& head, CallbackFn fn, void* clientData);
// Deletes every entry and sets head to null.
void DeleteCallbackChain(CallbackEntryC*& head);

#endif
