// A growable list of (resource name, value) pairs in the X Toolkit's
// argument format, passed to widget creation and set-values calls.  Adding
// a name already present replaces its value.  Names are not copied: they
// must outlive the list (resource names are constant texts).
#ifndef QRV_SHELL_RESOURCEARGLISTC_H
#define QRV_SHELL_RESOURCEARGLISTC_H

#include <X11/Intrinsic.h>

class ResourceArgListC {
public:
    ResourceArgListC() = default;
    ~ResourceArgListC();
    ResourceArgListC(const ResourceArgListC&) = delete;
    ResourceArgListC& operator=(const ResourceArgListC&) = delete;

    void Add(const char* name, XtArgVal value);
    template <class T>
    void Add(const char* name, T* value)
    {
        Add(name, reinterpret_cast<XtArgVal>(value));
    }

    ArgList Args() { return args; }
    Cardinal NumArgs() const { return count; }
    // Empties the list for reuse, keeping its array.
    void Reset() { count = 0; }

private:
    static const Cardinal growthStep = 16;
    ArgList args = nullptr;
    Cardinal count = 0;
    Cardinal capacity = 0;
};

#endif
