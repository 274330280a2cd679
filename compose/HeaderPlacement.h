// Where the shown header rows of the composition window stand in its form
// arrangement: up to five fields side by side, in positions of a form's
// default fraction base of 100.
#ifndef QRV_COMPOSE_HEADERPLACEMENT_H
#define QRV_COMPOSE_HEADERPLACEMENT_H

#include <vector>

struct FormPlaceC {
    int left, right, top, bottom;  // 0 and 100 stand for the form's own edges
};

// The places of n shown rows (2 to 6) with at most perLine (1 to 5, kept
// in range) side by side, in row order, filled left to right.
std::vector<FormPlaceC> HeaderFormPlaces(int shownRows, int perLine);

#endif
