// The column dialog "summaryWin": for each of the message list's seven
// columns whether it is shown, its place, its width limits in characters
// and its title; whether rows show their status icons; and the date format.
// It is filled from the record once; each Show takes the widths the user
// has since dragged in the message list.
#ifndef QRV_PREFDIALOGS_SUMMARYPREFWINC_H
#define QRV_PREFDIALOGS_SUMMARYPREFWINC_H

#include "shell/WidgetListC.h"
#include "prefs/SummaryPrefC.h"
#include "prefdialogs/PrefWinC.h"

#include <memory>

class RowColC;

class SummaryPrefWinC : public PrefWinC {
public:
    // One column's row, by column id.
    struct RowC {
        Widget visibleTB;
        Widget posTF;
        Widget minTF;
        Widget maxTF;
        Widget titleTF;
    };

    SummaryPrefWinC(Widget parent, SummaryPrefC& record);
    ~SummaryPrefWinC() override;

    void Show() override;
    // False, changing nothing, when neither a column nor the icons would
    // be shown.
    bool Apply() override;

    const RowC& Row(int id) const { return rows[id]; }
    Widget IconToggle() const { return iconTB; }
    Widget DateFormatField() const { return dateFormatTF; }

private:
    void BuildColumns();
    void BuildTitles(WidgetListC& cells);
    void BuildRow(int id, WidgetListC& cells);
    void BuildDateFormat();
    void Fill();
    void ShowWidths(int id);
    bool AnyShown() const;
    void TakeRows();

    SummaryPrefC& record;
    std::unique_ptr<RowColC> fieldRC;
    RowC rows[COLUMN_COUNT] = {};
    Widget iconTB = nullptr;
    Widget dateFormatTF = nullptr;
};

#endif
