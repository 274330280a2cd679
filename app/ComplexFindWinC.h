// The complex search of a local folder: a Boolean expression of search
// terms built in the expression editor, and find next, previous and all
// over the main window's message rows whose messages satisfy it.
#ifndef QRV_APP_COMPLEXFINDWINC_H
#define QRV_APP_COMPLEXFINDWINC_H

#include "toolkit/BoolExpWinC.h"

class ComplexFindWinC : public BoolExpWinC {
public:
    explicit ComplexFindWinC(Widget parent);
    ~ComplexFindWinC() override;

    void Show() override;
    using BoolExpWinC::Show;
};

#endif
