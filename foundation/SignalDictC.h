// Signal number to {the disposition in force before the number's first
// callback, its callbacks}: the registry of the signal dispatcher
// (foundation/SignalDispatcher.h).  Entries stay once made and are reused by
// later registrations of their number.
#ifndef QRV_FOUNDATION_SIGNALDICTC_H
#define QRV_FOUNDATION_SIGNALDICTC_H

#include "foundation/CallbackListC.h"
#include "foundation/DictC.h"

#include <csignal>
#include <ostream>

struct SignalValueC {
    struct sigaction previous = {};
    CallbackListC callbacks;
    bool installed = false;  // the common handler is in force for the number
};

struct SignalDictCEntry {
    int key = 0;
    SignalValueC value;

    SignalDictCEntry() = default;
    SignalDictCEntry(int k, const SignalValueC& v) : key(k), value(v) {}
};

// One entry per number: entries are equal when their numbers are.
struct SignalDictTraitsC {
    static const char* Name() { return "SignalDictCEntryList"; }
    static int Compare(const SignalDictCEntry&, const SignalDictCEntry&) { return 0; }
    static bool KeysEqual(int a, int b) { return a == b; }
    static bool ValuesEqual(const SignalValueC& a, const SignalValueC& b) { return &a == &b; }
    static bool Equal(const SignalDictCEntry& a, const SignalDictCEntry& b)
    {
        return a.key == b.key;
    }
    static void Print(std::ostream& out, const SignalDictCEntry& e)
    {
        out << e.key << " = " << e.value.callbacks.Size() << " callbacks";
    }
    static constexpr unsigned shrinkFactor = 4;
};

class SignalDictCEntryList : public OListC<SignalDictCEntry, SignalDictTraitsC> {
public:
    using OListC::OListC;
};

class SignalDictC : public DictC<SignalDictCEntryList> {
public:
    using DictC::DictC;
};

#endif
