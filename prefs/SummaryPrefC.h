// The columns of the main window's message list: for each of the seven
// columns (number, status, sender, subject, date, lines, bytes) its place,
// its width limits, its title and whether it is shown; whether each row
// shows its status icon; and how dates are written.
#ifndef QRV_PREFS_SUMMARYPREFC_H
#define QRV_PREFS_SUMMARYPREFC_H

#include "foundation/StringC.h"
#include "mailstore/PrefC.h"
#include "prefs/CurrentPrefC.h"
#include "prefs/PrefDialogHostC.h"

class FieldViewC;

// Column ids.
enum SummaryColumnT {
    COLUMN_NUMBER = 0,
    COLUMN_STATUS,
    COLUMN_SENDER,
    COLUMN_SUBJECT,
    COLUMN_DATE,
    COLUMN_LINES,
    COLUMN_BYTES,
    COLUMN_COUNT
};

struct SummaryColumnC {
    int id;
    int position;  // orders the columns, smaller first
    int minWidth;  // in average character widths; 0: no limit
    int maxWidth;
    StringC title;
    bool visible;
};

class SummaryPrefC : public PrefC, public CurrentPrefC<SummaryPrefC> {
public:
    // Reads the 37 resources and orders the columns.
    SummaryPrefC();

    // Every value, zeros included, the columns in id order.
    bool WriteDatabase() override;
    bool WriteFile() override;

    // Sorts the columns by position, those of equal position in the order
    // they stood, and rebuilds the column index.
    void OrderColumns();
    // The view gets one column per record in display order, each with its
    // justification, its width limits (a negative one as none) and shown
    // or hidden.
    void ApplyColumns(FieldViewC& view) const;
    // The column dialog over parent.
    void Edit(Widget parent);

    bool showPixmaps;
    SummaryColumnC columns[COLUMN_COUNT];  // in display order
    int columnIndex[COLUMN_COUNT];         // by id: the column's index in columns
    StringC dateFormat;                    // strftime form; empty: as the message has it

private:
    void PutValues();
};

// The application's record, else the built-in one.
inline SummaryPrefC& SummaryPrefs()
{
    return SummaryPrefC::Current();
}

#endif
