/*
 * Loads the message list's column settings from resources, keeps them in display order, and saves
 * them or applies them to a list view. Each resource name is built from a column id, which also
 * indexes the table of defaults. OrderColumns sorts the records in place and rebuilds columnIndex,
 * so it has to run again after a position changes. PutValues finds records by id through that
 * index, while ApplyColumns walks them in display order.
 */
#include "prefs/SummaryPrefC.h"

#include "foundation/StringListC.h"
#include "mailstore/AppResources.h"
#include "toolkit/FieldViewC.h"

#include <algorithm>

struct ColumnDefaultsC {
    const char* prefix;
    const char* title;
    bool visible;
};

// By column id.
static const ColumnDefaultsC columnDefaults[COLUMN_COUNT] = {
    {"msgNum", "Number", true},   {"msgStat", " ", true}, {"from", "From", true},
    {"subject", "Subject", true}, {"date", "Date", true}, {"lines", "Lines", false},
    {"bytes", "Bytes", false},
};

// Id 2 with "ColumnPos" gives "fromColumnPos".
static StringC ResourceName(int id, const char* suffix)
{
    StringC name(columnDefaults[id].prefix);
    name += suffix;
    return name;
}

SummaryPrefC::SummaryPrefC()
{
    showPixmaps = GetAppBooleanResource("showPixmaps", true);
    dateFormat = GetAppStringResource("dateFormat", "");
    for (int id = 0; id < COLUMN_COUNT; id++) {
        SummaryColumnC& column = columns[id];
        column.id = id;
        column.position = GetAppIntResource(ResourceName(id, "ColumnPos").data, 0);
        column.minWidth = GetAppIntResource(ResourceName(id, "ColumnMinWidth").data, 0);
        column.maxWidth = GetAppIntResource(ResourceName(id, "ColumnMaxWidth").data, 0);
        column.title = GetAppStringResource(ResourceName(id, "ColumnTitle").data,
                                            columnDefaults[id].title);
        column.visible = GetAppBooleanResource(ResourceName(id, "ColumnVisible").data,
                                               columnDefaults[id].visible);
    }
    // Until this call columnIndex holds no usable values, and PutValues looks up every record
    // through it.
    OrderColumns();
}

void SummaryPrefC::OrderColumns()
{
    // The sort is stable, so equal positions keep their order. If id 0 has position 1 and the
    // others 0, it moves to the end and columnIndex[0] becomes 6.
    std::stable_sort(
        columns, columns + COLUMN_COUNT,
        [](const SummaryColumnC& a, const SummaryColumnC& b) { return a.position < b.position; });
    for (int i = 0; i < COLUMN_COUNT; i++)
        columnIndex[columns[i].id] = i;
}

void SummaryPrefC::PutValues()
{
    for (int id = 0; id < COLUMN_COUNT; id++) {
        const SummaryColumnC& column = columns[columnIndex[id]];
        PutInt(ResourceName(id, "ColumnPos").data, column.position);
        PutInt(ResourceName(id, "ColumnMinWidth").data, column.minWidth);
        PutInt(ResourceName(id, "ColumnMaxWidth").data, column.maxWidth);
        PutString(ResourceName(id, "ColumnTitle").data, column.title);
        PutBool(ResourceName(id, "ColumnVisible").data, column.visible);
    }
    PutBool("showPixmaps", showPixmaps);
    PutString("dateFormat", dateFormat);
}

bool SummaryPrefC::WriteDatabase()
{
    return PutToDatabase([this] { PutValues(); });
}

bool SummaryPrefC::WriteFile()
{
    return PutToFile([this] { PutValues(); });
}

void SummaryPrefC::ApplyColumns(FieldViewC& view) const
{
    StringListC titles;
    // The view's columns are addressed by index, so a title dropped as a duplicate would shift the
    // later ones.
    titles.AllowDuplicates(true);
    for (const SummaryColumnC& column : columns)
        titles.Append(column.title);
    view.SetTitles(titles);
    for (int i = 0; i < COLUMN_COUNT; i++) {
        const SummaryColumnC& column = columns[i];
        // Chosen by id, because i is only the place on display and changes with the order.
        bool left = column.id == COLUMN_SENDER || column.id == COLUMN_SUBJECT ||
                    column.id == COLUMN_DATE;
        view.SetColumnJustify(i, left ? ColumnJustify::Left : ColumnJustify::Right);
        // Only the view gets the raised value; a minWidth of -5 is applied as 0 but still saved as
        // -5.
        view.SetColumnMinChars(i, std::max(column.minWidth, 0));
        view.SetColumnMaxChars(i, std::max(column.maxWidth, 0));
        if (column.visible)
            view.ShowColumn(i);
        else
            view.HideColumn(i);
    }
}

void SummaryPrefC::Edit(Widget parent)
{
    EditPrefDialog(PrefDialog::Summary, parent);
}
