// A display side for tests: a few colour names with fixed pixels, and
// counts of what the document asked for.
#ifndef QRV_TESTS_RICHTEXT_TESTENV_H
#define QRV_TESTS_RICHTEXT_TESTENV_H

#include "richtext/RichTextEnvC.h"

#include <cstring>

class TestEnv : public RichTextEnvC {
public:
    int refreshes = 0;
    int changes = 0;
    int busy = 0;

    bool ColorNameToPixel(const char* name, unsigned long* pixel) override
    {
        for (unsigned long i = 0; i < count; ++i) {
            if (std::strcmp(name, names[i]) == 0) {
                *pixel = i + 1;
                return true;
            }
        }
        return false;
    }
    StringC PixelToColorName(unsigned long pixel) override
    {
        return pixel >= 1 && pixel <= count ? StringC(names[pixel - 1]) : StringC();
    }
    void BusyCursor(bool on) override { busy += on ? 1 : 0; }
    void Refresh() override { ++refreshes; }
    void TextChanged() override { ++changes; }

private:
    static constexpr const char* names[] = {"red", "blue", "dark green"};
    static constexpr unsigned long count = 3;
};

#endif
