// A list of folders: the registry's open and known folders.  The list does
// not own the folders; equality is identity.
#ifndef QRV_MAILSTORE_FOLDERLISTC_H
#define QRV_MAILSTORE_FOLDERLISTC_H

#include "foundation/PListC.h"

#include <ostream>

class FolderC;

struct FolderListTraitsC {
    static const char* Name() { return "FolderListC"; }
    static int Compare(const FolderC& a, const FolderC& b) { return &a == &b ? 0 : 1; }
    static bool Equal(const FolderC& a, const FolderC& b) { return &a == &b; }
    static void Print(std::ostream& out, const FolderC* folder)
    {
        out << static_cast<const void*>(folder);
    }
    static constexpr unsigned shrinkFactor = 4;
    static constexpr bool identityEquality = true;
};

class FolderListC : public PListC<FolderC, FolderListTraitsC> {
public:
    using PListC::PListC;
};

#endif
