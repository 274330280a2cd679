// The scaling checks' counts for views on a display: besides the list
// slots, the requests an operation sent to the X server (XNextRequest
// before and after), which a view that draws or measures per item
// instead of per visible item multiplies.
#ifndef QRV_TESTS_SUPPORT_XREQUESTCOUNT_H
#define QRV_TESTS_SUPPORT_XREQUESTCOUNT_H

#include "tests/support/WorkGrowth.h"

#include <X11/Xlib.h>

#include <string>

// Counts the list slots and the X requests of one operation as name +
// " slots" and name + " requests".
template <class Operation>
void CountViewWork(WorkCountsT& counts, const std::string& name, Display* display,
                   Operation operation)
{
    unsigned long requests = XNextRequest(display);
    CountListWork(counts, name, operation);
    counts[name + " requests"] = XNextRequest(display) - requests;
}

#endif
