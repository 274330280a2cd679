// What the mail-store tests share: a private directory for their files and
// whole files read and written as std::string.
#ifndef QRV_TESTS_MAILSTORE_STOREFILES_H
#define QRV_TESTS_MAILSTORE_STOREFILES_H

#include "foundation/CharSpanC.h"
#include "foundation/StringC.h"

#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

inline std::string Str(const CharSpanC& s)
{
    return s.data ? std::string(s.data, s.length) : std::string();
}

class StoreFiles : public TempDirTest {
protected:
    StoreFiles() : TempDirTest("store") {}
};

#endif
