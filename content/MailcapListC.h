// The entries of one mailcap file, in lookup order.  The list holds
// pointers; the file object that fills it deletes the entries.
#ifndef QRV_CONTENT_MAILCAPLISTC_H
#define QRV_CONTENT_MAILCAPLISTC_H

#include "content/MailcapC.h"
#include "foundation/PListC.h"

#include <ostream>

struct MailcapListTraitsC {
    static const char* Name() { return "MailcapListC"; }
    static int Compare(const MailcapC& a, const MailcapC& b) { return &a == &b ? 0 : 1; }
    static bool Equal(const MailcapC& a, const MailcapC& b) { return &a == &b; }
    static void Print(std::ostream& out, const MailcapC* entry)
    {
        if (entry)
            out << entry->typeText.data;
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class MailcapListC : public PListC<MailcapC, MailcapListTraitsC> {
public:
    using PListC::PListC;
};

#endif
