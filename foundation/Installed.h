// A service a lower layer asks of the layers above it: the layer defines
// the interface with a do-nothing (or default-answer) implementation, the
// application installs its own, and every caller reaches whichever is in
// place through Get().  Tests install their own the same way.
#ifndef QRV_FOUNDATION_INSTALLED_H
#define QRV_FOUNDATION_INSTALLED_H

template <class T>
class Installed {
public:
    // The installed one, or the built-in one; never null.
    static T& Get() { return installed ? *installed : BuiltIn(); }

    // Installs service (null restores the built-in one); returns the
    // previous one, null when that was the built-in one.
    static T* Set(T* service)
    {
        T* previous = installed;
        installed = service;
        return previous;
    }

private:
    static T& BuiltIn()
    {
        static T builtIn;
        return builtIn;
    }

    static inline T* installed = nullptr;
};

#endif
