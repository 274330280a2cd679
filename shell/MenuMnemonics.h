// Every item of a window's menus answers a key: an item whose resources
// give it no mnemonic, or one its label does not hold, gets a letter of its
// label that no other item of the same menu has.
#ifndef QRV_SHELL_MENUMNEMONICS_H
#define QRV_SHELL_MENUMNEMONICS_H

#include <X11/Intrinsic.h>

// Gives the buttons of the menu (a menu bar or a pulldown) and of every
// pulldown their cascades lead to a mnemonic where they have none that
// the label shows.  A letter that begins a word of the label comes first,
// then any other letter or digit of it; the letters are shared out so that
// as many items as can get one of their own; where a menu has more items
// than its labels have letters, the rest share their label's first one.
void GiveMenuMnemonics(Widget menu);

#endif
