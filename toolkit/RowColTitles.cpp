// The row and column titles.
#include "toolkit/RowColC.h"

#include "toolkit/RowColSupport.h"

#include <Xm/XmP.h>

using RowColSupport::Visible;

// Compares addresses, so the result is the line's current place in the list. TitleOf relies on -1
// to tell a row from a column.
static int IndexIn(const RowOrColListC& lines, const RowOrColC* line)
{
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].get() == line)
            return static_cast<int>(i);
    return -1;
}

// ---- Titles

void RowColC::AddTitle(bool colTitle, Widget title)
{
    // The title line is made for the first title and then kept: ClearTitles empties it but does
    // not delete it.
    std::unique_ptr<RowOrColC>& line = colTitle ? titleRow : titleCol;
    if (!line)
        line.reset(NewLine(colTitle));
    auto record = std::make_unique<RowColChildC>();
    record->widget = title;
    // The title list owns the record and the line holds a bare pointer, which must be taken before
    // the move leaves record null.
    line->children.push_back(record.get());
    (colTitle ? colTitles : rowTitles).push_back(std::move(record));
    if (title) {
        // A gadget has no window and cannot take an event handler, so it gets the destroy callback
        // alone.
        if (XtIsWidget(title))
            XtAddEventHandler(title, StructureNotifyMask, False, HandleTitleConfigure, this);
        XtAddCallback(title, XmNdestroyCallback, HandleTitleDestroy, this);
    }
    Changed();
}

// Forgets the titles without destroying their widgets. Both handlers carry this box as client
// data, so they are removed with the same arguments AddTitle used; otherwise a surviving widget
// would go on calling into the box.
void RowColC::ClearTitles(bool colTitle)
{
    for (const auto& record : colTitle ? colTitles : rowTitles) {
        Widget title = record->widget;
        if (!title)
            continue;
        if (XtIsWidget(title))
            XtRemoveEventHandler(title, StructureNotifyMask, False, HandleTitleConfigure, this);
        XtRemoveCallback(title, XmNdestroyCallback, HandleTitleDestroy, this);
    }
    (colTitle ? colTitles : rowTitles).clear();
    // The records are deleted by now, so the line must drop its bare pointers to them.
    if (std::unique_ptr<RowOrColC>& line = colTitle ? titleRow : titleCol)
        line->Empty();
}

// The n-th column title follows column n, the n-th row title row n; the
// lines may have been rebuilt since the titles came.
void RowColC::LinkTitles()
{
    // Titles beyond the last line get a null link: with three titles and two columns, the third
    // title's col is null.
    for (size_t i = 0; i < colTitles.size(); i++) {
        colTitles[i]->row = titleRow.get();
        colTitles[i]->col = i < cols.size() ? cols[i].get() : nullptr;
    }
    for (size_t i = 0; i < rowTitles.size(); i++) {
        rowTitles[i]->col = titleCol.get();
        rowTitles[i]->row = i < rows.size() ? rows[i].get() : nullptr;
    }
}

// A row's title stands in the title column, so that column's visibility decides, and likewise the
// title row's for a column. With two row titles, the row at index 2 has none and the result is
// null.
RowColChildC* RowColC::TitleOf(const RowOrColC* line)
{
    int index = IndexIn(rows, line);
    if (index >= 0)
        return Visible(titleCol.get()) && index < static_cast<int>(rowTitles.size())
                   ? rowTitles[static_cast<size_t>(index)].get()
                   : nullptr;
    index = IndexIn(cols, line);
    if (index >= 0)
        return Visible(titleRow.get()) && index < static_cast<int>(colTitles.size())
                   ? colTitles[static_cast<size_t>(index)].get()
                   : nullptr;
    return nullptr;
}

void RowColC::AddColTitle(Widget title)
{
    AddTitle(true, title);
}

void RowColC::AddRowTitle(Widget title)
{
    AddTitle(false, title);
}

// Each AddTitle calls Changed, and the deferral spans the whole loop. SetColTitles calls this
// within a deferral of its own, so the Defer pairs nest.
void RowColC::AddColTitles(Widget* list, int count)
{
    Defer(true);
    for (int i = 0; i < count; i++)
        AddTitle(true, list[i]);
    Defer(false);
}

void RowColC::AddRowTitles(Widget* list, int count)
{
    Defer(true);
    for (int i = 0; i < count; i++)
        AddTitle(false, list[i]);
    Defer(false);
}

void RowColC::AddColTitles(const WidgetListC& list)
{
    AddColTitles(list.data, static_cast<int>(list.count));
}

void RowColC::AddRowTitles(const WidgetListC& list)
{
    AddRowTitles(list.data, static_cast<int>(list.count));
}

// The old titles must go first: AddTitle appends, and a title's index decides which column it
// follows.
void RowColC::SetColTitles(Widget* list, int count)
{
    Defer(true);
    ClearTitles(true);
    AddColTitles(list, count);
    Defer(false);
}

void RowColC::SetRowTitles(Widget* list, int count)
{
    Defer(true);
    ClearTitles(false);
    AddRowTitles(list, count);
    Defer(false);
}

void RowColC::SetColTitles(const WidgetListC& list)
{
    SetColTitles(list.data, static_cast<int>(list.count));
}

void RowColC::SetRowTitles(const WidgetListC& list)
{
    SetRowTitles(list.data, static_cast<int>(list.count));
}
