/*
 * Computes the lengths and offsets of the child records along one line, a row and a column each
 * working on its own dimension. CalcMaxPrefSize measures the children, SizeChildren turns
 * preferred sizes into lengths, and PositionChildren then places them. That order matters, because
 * centre and end alignment use the length just set. The results stay in the records until the
 * owner's RefreshChildren passes them to the widgets.
 */
#include "toolkit/RowOrColC.h"

#include "toolkit/RowOrColOwnerC.h"

#include <algorithm>

void RowOrColC::SetSize(int value)
{
    if (value == size)
        return;
    size = value;
    if (owner->IsDeferred()) {
        owner->Changed();
        return;
    }
    SizeChildren();
    PositionChildren();
    owner->RefreshChildren(children);
}

void RowOrColC::SetPosition(int value)
{
    if (value == position)
        return;
    position = value;
    if (owner->IsDeferred()) {
        owner->Changed();
        return;
    }
    PositionChildren();
    owner->RefreshChildren(children);
}

void RowOrColC::Empty()
{
    children.clear();
    size = position = maxPrefSize = 0;
}

// With position 10, size 50 and length 20, a child lands at 10 for beginning, 40 for end and 25
// for centre.
int RowOrColC::Place(int length) const
{
    switch (alignment) {
    case 0:
        return position;
    case 2:
        return position + size - length;
    default:
        return position + (size - length) / 2;
    }
}

// Equal adjust reads maxPrefSize, so CalcMaxPrefSize must have run before the children are sized.
int RowOrColC::Length(int preferred) const
{
    switch (adjust) {
    case 1:
        return maxPrefSize;
    case 2:
        return size;
    default:
        return preferred;
    }
}

RowColChildListC RowOrColC::Cells()
{
    // Works on a copy, so the title joins this pass without becoming one of the line's children.
    RowColChildListC cells = children;
    if (RowColChildC* title = owner->TitleOf(this))
        cells.push_back(title);
    return cells;
}

static bool Visible(const RowOrColC* line)
{
    return line && line->visible;
}

void RowC::CalcMaxPrefSize()
{
    int largest = 0;
    for (RowColChildC* record : children) {
        // A child in a hidden or unlinked column must not add to the row's height.
        if (!record->widget || !Visible(record->col))
            continue;
        owner->MeasureChild(*record);
        largest = std::max<int>(largest, record->prefHeight);
    }
    if (RowColChildC* title = owner->TitleOf(this)) {
        owner->MeasureChild(*title);
        largest = std::max<int>(largest, title->prefHeight);
    }
    maxPrefSize = largest;
}

void RowC::PositionChildren()
{
    for (RowColChildC* record : Cells())
        record->y = static_cast<Position>(Place(record->height));
}

void RowC::SizeChildren()
{
    for (RowColChildC* record : Cells())
        record->height = static_cast<Dimension>(Length(record->prefHeight));
}

void ColC::CalcMaxPrefSize()
{
    int largest = 0;
    for (RowColChildC* record : children) {
        if (!record->widget || !Visible(record->row))
            continue;
        owner->MeasureChild(*record);
        largest = std::max<int>(largest, record->prefWidth);
    }
    if (RowColChildC* title = owner->TitleOf(this)) {
        owner->MeasureChild(*title);
        largest = std::max<int>(largest, title->prefWidth);
    }
    maxPrefSize = largest;
}

void ColC::PositionChildren()
{
    for (RowColChildC* record : Cells())
        record->x = static_cast<Position>(Place(record->width));
}

void ColC::SizeChildren()
{
    for (RowColChildC* record : Cells())
        record->width = static_cast<Dimension>(Length(record->prefWidth));
}
