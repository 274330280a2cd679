// The runs of one text line, in order; the line owns them.  Most lines
// hold one run, which the list keeps in itself: only a line of several
// runs has an array of its own.  An index past the runs stops the program
// with the list's name, as the other lists do.
#ifndef QRV_RICHTEXT_TEXTRUNLISTC_H
#define QRV_RICHTEXT_TEXTRUNLISTC_H

#include "foundation/ListSupport.h"

class TextRunC;

class TextRunListC {
public:
    TextRunListC() = default;
    TextRunListC(const TextRunListC&) = delete;
    TextRunListC& operator=(const TextRunListC&) = delete;
    // Frees the array; the runs are the owner's to delete (DeleteAll).
    ~TextRunListC();

    int Count() const { return static_cast<int>(count); }
    unsigned Size() const { return count; }
    TextRunC* operator[](unsigned i) const
    {
        if (i >= count)
            ListIndexOutOfBounds("TextRunListC", i, count);
        return Items()[i];
    }
    // Null when there is no run.
    TextRunC* Last() const { return count ? Items()[count - 1] : nullptr; }

    // Puts run at index; null (and no change) when index is past the end.
    TextRunC* Insert(TextRunC* run, unsigned index);
    TextRunC* Append(TextRunC* run) { return Insert(run, count); }
    // Puts run in place of the one at index; null when there is none.
    TextRunC* Replace(TextRunC* run, unsigned index);
    // Takes out the run at index (none past the end); the run is not deleted.
    void Remove(unsigned index);
    void RemoveLast();
    void RemoveAll();
    // Deletes every run and empties the list.
    void DeleteAll();
    // The run's index searched from the end (readers work at the end), or -1.
    int IndexFromEnd(const TextRunC* run) const;

private:
    // The one run in place of the array while the list holds at most one.
    union {
        TextRunC* one = nullptr;
        TextRunC** many;
    };
    unsigned count = 0;
    unsigned capacity = 1;

    TextRunC* const* Items() const { return capacity > 1 ? many : &one; }
    TextRunC** Items() { return capacity > 1 ? many : &one; }
    // Back to the run in place when one is left.
    void ShrinkToOne();
};

#endif
