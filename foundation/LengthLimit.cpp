/*
 * Calls the handler once, not repeatedly as operator new does, since freed memory cannot make the
 * length fit.
 */
#include "foundation/LengthLimit.h"

#include <new>

void LengthOverflow()
{
    if (std::new_handler handler = std::get_new_handler())
        handler();
    throw std::bad_alloc();
}
