/*
 * Stores run pointers either in the list itself or in an array, with capacity telling which: 1
 * means in place, more means the array. Insert moves to the array when a second run arrives, and
 * the removing methods come back through ShrinkToOne.
 */
#include "richtext/TextRunListC.h"

#include "richtext/TextRunC.h"

#include <cstring>

TextRunListC::~TextRunListC()
{
    if (capacity > 1)
        delete[] many;
}

TextRunC* TextRunListC::Insert(TextRunC* run, unsigned index)
{
    if (index > count)
        return nullptr;
    if (count == capacity) {
        unsigned grown = capacity < 4 ? 4 : capacity * 2;
        TextRunC** array = new TextRunC*[grown];
        // Copied before many is set, because one and many share storage and the write would
        // destroy the single run's pointer. Capacity then changes with it, growing 1, 4, 8, 16.
        std::memcpy(array, Items(), count * sizeof(TextRunC*));
        if (capacity > 1)
            delete[] many;
        many = array;
        capacity = grown;
    }
    TextRunC** items = Items();
    // The stretches overlap, hence memmove: inserting at 1 among 3 runs shifts two pointers up.
    std::memmove(items + index + 1, items + index, (count - index) * sizeof(TextRunC*));
    items[index] = run;
    ++count;
    return run;
}

TextRunC* TextRunListC::Replace(TextRunC* run, unsigned index)
{
    if (index >= count)
        return nullptr;
    Items()[index] = run;
    return run;
}

void TextRunListC::Remove(unsigned index)
{
    if (index >= count)
        return;
    TextRunC** items = Items();
    std::memmove(items + index, items + index + 1, (count - index - 1) * sizeof(TextRunC*));
    --count;
    ShrinkToOne();
}

void TextRunListC::RemoveLast()
{
    if (count > 0)
        Remove(count - 1);
}

void TextRunListC::RemoveAll()
{
    count = 0;
    ShrinkToOne();
}

void TextRunListC::DeleteAll()
{
    for (unsigned i = 0; i < count; ++i)
        delete Items()[i];
    RemoveAll();
}

int TextRunListC::IndexFromEnd(const TextRunC* run) const
{
    TextRunC* const* items = Items();
    for (unsigned i = count; i-- > 0;) {
        if (items[i] == run)
            return static_cast<int>(i);
    }
    return -1;
}

void TextRunListC::ShrinkToOne()
{
    // A list cut from 5 runs to 2 keeps its array; only at 1 or 0 does it return to the place
    // inside.
    if (capacity <= 1 || count > 1)
        return;
    // Saved first, since writing one overwrites many.
    TextRunC** array = many;
    one = count ? array[0] : nullptr;
    capacity = 1;
    delete[] array;
}
