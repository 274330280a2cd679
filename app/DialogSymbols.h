// The four symbols of the message dialogs, 96 by 46 pixels in XPM form.
// The info, question and error symbols are one badge in three colours,
// each with its sign, composed at the first call and kept; the warning
// symbol is a triangle of its own.
#ifndef QRV_APP_DIALOGSYMBOLS_H
#define QRV_APP_DIALOGSYMBOLS_H

#include "foundation/XpmDataT.h"

enum class DialogSymbol { Info, Question, Warning, Error };

XpmDataT DialogSymbolPicture(DialogSymbol symbol);

#endif
