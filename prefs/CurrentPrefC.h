// The current record of a preference kind: the application makes one
// record of each kind at start-up, and the code that reads a setting
// reaches it through Current().  While no record of the kind exists
// (headless programs, tests), a built-in one with every setting at its
// default answers; it is made on first use.  A record made later becomes
// the current one until it is destroyed, when the one before it returns.
#ifndef QRV_PREFS_CURRENTPREFC_H
#define QRV_PREFS_CURRENTPREFC_H

template <class RecordT>
class CurrentPrefC {
public:
    CurrentPrefC(const CurrentPrefC&) = delete;
    CurrentPrefC& operator=(const CurrentPrefC&) = delete;

    // The newest record of the kind, else the built-in one; never fails.
    static RecordT& Current()
    {
        if (!current) {
            static RecordT builtIn;
            return builtIn;
        }
        return static_cast<RecordT&>(*current);
    }

protected:
    CurrentPrefC() : previous(current) { current = this; }
    ~CurrentPrefC()
    {
        if (current == this)
            current = previous;
    }

private:
    CurrentPrefC* previous;
    static inline CurrentPrefC* current = nullptr;
};

#endif
