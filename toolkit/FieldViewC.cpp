// The field view's construction, column model and item bookkeeping.
#include "toolkit/FieldViewC.h"

#include "foundation/StringC.h"
#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "shell/XtText.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewFocus.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Label.h>

#include <algorithm>
#include <vector>

namespace {

const char* DefaultTag()
{
    return XmFONTLIST_DEFAULT_TAG;
}

// Without an application object the display counts as open; with one, its displayOpen decides
// whether the destructor may still make X calls.
bool DisplayUsable()
{
    return !vekApp || vekApp->displayOpen;
}

Widget ScrollForm(VBoxC* box)
{
    return XtNameToWidget(box->Form(), "scrollForm");
}

}  // namespace

// The order matters: the drop colours come from the resources just read, and the view registers
// itself only after its widgets, fonts and handlers are set up. A visible item count is applied
// here only if the drawing area is already managed; otherwise visibleCountPending keeps it
// outstanding.
FieldViewC::FieldViewC(VBoxC* box) : ItemViewC(box, false, records)
{
    columnOrder.AllowDuplicates(true);
    ReadResources();
    drop.SetColours(highlightColor, background, validDropColor);
    BuildTitleArea();
    visibleCountPending = visibleItemCount != 0;
    TakeFonts();
    InstallFocusHandlers();
    Registry().push_back(this);
    if (XtIsManaged(box->ViewDA()) && visibleCountPending)
        SetVisibleItemCount(visibleItemCount);
}

// Leaves the registry first, so that a lookup cannot find a half-destroyed view. The records are
// freed whether or not the display is open; widgets and graphics contexts are touched only while
// it is.
FieldViewC::~FieldViewC()
{
    std::vector<FieldViewC*>& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    records.Clear();
    if (DisplayUsable())
        ReleaseX();
}

// A box deleted before its view takes the widgets, and the graphics
// contexts made on them, with it.
void FieldViewC::TitleDestroyedCB(Widget, XtPointer self, XtPointer)
{
    FieldViewC* me = static_cast<FieldViewC*>(self);
    me->titleDA = nullptr;
    me->titleGC = nullptr;
    me->xorGC = nullptr;
}

void FieldViewC::ReleaseX()
{
    // Null once TitleDestroyedCB has run: the callbacks and handlers went with the widgets, so
    // nothing is left to unhook.
    if (!titleDA)
        return;
    // The title area lives as long as the box: it and the box's drawing
    // area must not call back into the view.
    XtRemoveCallback(titleDA, XmNdestroyCallback, TitleDestroyedCB, this);
    // Xt removes an entry only when both procedure and client data match the ones it was added
    // with, so these calls must mirror the registrations.
    XtRemoveCallback(titleDA, XmNexposeCallback, TitleExposeCB, this);
    XtRemoveCallback(titleDA, XmNinputCallback, TitleInputCB, this);
    XtRemoveEventHandler(titleDA, Button1MotionMask, False, TitleMotionEH, this);
    Widget da = viewBox->ViewDA();
    XtRemoveEventHandler(da, EnterWindowMask | LeaveWindowMask, False, FocusEH, this);
    XtRemoveEventHandler(da, PointerMotionMask | PointerMotionHintMask, False, PointerEH, this);
    XtRemoveEventHandler(da, FocusChangeMask, False, FocusEH, this);
    if (titleGC)
        XtReleaseGC(titleDA, titleGC);
    if (xorGC)
        XtReleaseGC(viewBox->Form(), xorGC);
    if (resizeCursor)
        XFreeCursor(XtDisplay(titleDA), resizeCursor);
}

// Looked up below the drawing area's parent under the name "viewDA" with
// the class "FieldViewC".
void FieldViewC::ReadResources()
{
    const char* cls = "FieldViewC";
    Widget da = viewBox->ViewDA();
    // Foreground and background are read first because later colours fall back on them;
    // highlightColor likewise precedes validDropColor, whose default it is.
    foreground = GetPixelSubresource(cls, da, "foreground", "XtDefaultForeground");
    background = GetPixelSubresource(cls, da, "background", "XtDefaultBackground");
    highlightColor = GetPixelSubresource(cls, da, "highlightColor", foreground);
    selectedForeground = GetPixelSubresource(cls, da, "selectedForeground", background);
    selectedBackground = GetPixelSubresource(cls, da, "selectedBackground", foreground);
    titleForeground = GetPixelSubresource(cls, da, "titleForeground", foreground);
    titleBackground = GetPixelSubresource(cls, da, "titleBackground", background);
    validDropColor = GetPixelSubresource(cls, da, "validDropColor", highlightColor);
    // A negative thickness counts as 0, as does a negative vertSpacing below.
    highlightThickness = std::max(GetIntSubresource(cls, da, "highlightThickness", 0), 0);
    separatorThickness = GetIntSubresource(cls, da, "separatorThickness", 1);
    vertSpacing = std::max(GetIntSubresource(cls, da, "vertSpacing", 0), 0);
    itemMarginWidth = static_cast<unsigned short>(GetIntSubresource(cls, da, "itemMarginWidth", 0));
    itemMarginHeight = static_cast<unsigned short>(
        GetIntSubresource(cls, da, "itemMarginHeight", 0));
    visibleItemCount = GetIntSubresource(cls, da, "visibleItemCount", 0);
    autoScrollInterval = GetIntSubresource(cls, da, "autoScrollInterval", 100);
    pickSortThreshold = GetIntSubresource(cls, da, "pickSortThreshold", 7);
    showPixmaps = GetBooleanSubresource(cls, da, "showPixmaps", True);
    dragTitlesEnabled = GetBooleanSubresource(cls, da, "dragTitlesEnabled", True);
    pickSortColumnEnabled = GetBooleanSubresource(cls, da, "pickSortColumnEnabled", False);
}

void FieldViewC::BuildTitleArea()
{
    Widget frame = XtNameToWidget(viewBox->Form(), "scrollForm.viewFrame");
    // These stay 0 when no frame is found, which puts the title area flush with the form's left
    // edge.
    Dimension shadow = 0, border = 0, margin = 0;
    if (frame)
        XtVaGetValues(frame, XmNshadowThickness, &shadow, XmNborderWidth, &border, XmNmarginWidth,
                      &margin, nullptr);
    // Created unmanaged, so no titles show until Activate manages it. The left offset adds up the
    // frame's shadow, border and margin, for instance 2 + 0 + 3 = 5 pixels, so that the titles
    // start where the frame's contents do.
    titleDA = XtVaCreateWidget("titleDA", xmDrawingAreaWidgetClass, viewBox->Form(),
                               XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                               XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                               XmATTACH_NONE, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNleftOffset,
                               shadow + border + margin, nullptr);
    // Managed but not mapped, so it stays invisible; with recomputeSize off it does not resize
    // itself when its text or font changes.
    titleSizeLabel = XtVaCreateManagedWidget("titleSizeLabel", xmLabelWidgetClass, titleDA,
                                             XmNmappedWhenManaged, False, XmNrecomputeSize, False,
                                             nullptr);
    XtAddCallback(titleDA, XmNdestroyCallback, TitleDestroyedCB, this);
    XtAddCallback(titleDA, XmNexposeCallback, TitleExposeCB, this);
    XtAddCallback(titleDA, XmNinputCallback, TitleInputCB, this);
}

void FieldViewC::InstallFocusHandlers()
{
    InstallViewFocusHandlers(viewBox->ViewDA(), FocusEH, PointerEH, this);
}

// Columns -------------------------------------------------------------

ColumnC* FieldViewC::ColumnAt(int column) const
{
    // The range check that the column setters and getters share: an index outside the columns
    // gives null, which setters ignore and getters answer with 0.
    if (column < 0 || column >= ColumnCount())
        return nullptr;
    return columns[static_cast<size_t>(column)].get();
}

ColumnC* FieldViewC::VisibleColumnAt(int column) const
{
    ColumnC* c = ColumnAt(column);
    return c && c->visible ? c : nullptr;
}

const ColumnC* FieldViewC::Column(int column) const
{
    return ColumnAt(column);
}

// Matches columns to titles by index: existing columns keep their limits, justification and
// visibility, missing ones are created and surplus ones deleted. Only a changed title loses its
// measured size, and it is measured at once only when the box is realized.
void FieldViewC::SetTitles(const StringListC& titles)
{
    int n = static_cast<int>(titles.Size());
    for (int i = 0; i < n; ++i) {
        if (i >= ColumnCount())
            columns.emplace_back(new ColumnC(DefaultTag()));
        ColumnC* column = columns[static_cast<size_t>(i)].get();
        const StringC& title = *titles[static_cast<unsigned>(i)];
        if (column->title.Compare(title) != 0) {
            column->title = title;
            column->ForgetTitleSize();
            if (viewBox->Realized())
                MeasureTitle(column);
        }
    }
    columns.resize(static_cast<size_t>(n));
    // New indexes join at the end: an order of 1, 0 with four titles becomes 1, 0, 2, 3.
    for (int i = static_cast<int>(columnOrder.Size()); i < n; ++i)
        columnOrder.Append(i);
    // An order longer than the titles survives only if each entry still names a column. With two
    // titles, 2, 0, 1 fails on the 2 and is reset to 0, 1, which drops the earlier arrangement.
    bool named = columnOrder.Size() > static_cast<unsigned>(n);
    for (unsigned i = 0; named && i < columnOrder.Size(); ++i)
        named = *columnOrder[i] < n;
    if (columnOrder.Size() > static_cast<unsigned>(n) && !named) {
        columnOrder.RemoveAll();
        for (int i = 0; i < n; ++i)
            columnOrder.Append(i);
    }
    layoutStale = true;
    Refresh();
}

void FieldViewC::SetColumnTitle(int index, const char* title)
{
    ColumnC* column = ColumnAt(index);
    // A null title is treated as an empty one, both in this comparison and in the assignment.
    if (!column || column->title.Compare(title ? title : "") == 0)
        return;
    column->title = title ? title : "";
    column->ForgetTitleSize();
    if (viewBox->Realized())
        MeasureTitle(column);
    // A hidden column takes no room, so its new title needs no layout now.
    if (column->visible) {
        layoutStale = true;
        Refresh();
    }
}

void FieldViewC::HideColumn(int index)
{
    ColumnC* column = ColumnAt(index);
    if (!column || !column->visible)
        return;
    column->visible = false;
    layoutStale = true;
    Refresh();
}

void FieldViewC::ShowColumn(int index)
{
    ColumnC* column = ColumnAt(index);
    if (!column || column->visible)
        return;
    column->visible = true;
    layoutStale = true;
    Refresh();
}

void FieldViewC::SetColumnJustify(int index, ColumnJustify justify)
{
    ColumnC* column = ColumnAt(index);
    if (!column || column->justify == justify)
        return;
    column->justify = justify;
    // Justification shifts text inside the column without changing its width, so a refresh without
    // a new layout is enough.
    if (column->visible)
        Refresh();
}

// Width limits change the effective widths, which the total width and the
// rows' rectangles depend on: the layout must follow.
void FieldViewC::SetColumnMinWidth(int index, int pixels)
{
    ColumnC* column = ColumnAt(index);
    if (!column || column->minWidth == pixels)
        return;
    column->minWidth = pixels;
    // The newer limit wins: with a maximum of 80, a minimum of 100 raises the maximum to 100. A
    // maximum of 0 or less is left as it is.
    if (column->maxWidth > 0 && column->maxWidth < pixels)
        column->maxWidth = pixels;
    if (column->visible) {
        layoutStale = true;
        Refresh();
    }
}

void FieldViewC::SetColumnMaxWidth(int index, int pixels)
{
    ColumnC* column = ColumnAt(index);
    if (!column || column->maxWidth == pixels)
        return;
    column->maxWidth = pixels;
    // The counterpart of the rule in SetColumnMinWidth: with a minimum of 100, a maximum of 60
    // lowers the minimum to 60. A maximum of 0 or less leaves the minimum alone.
    if (pixels > 0 && column->minWidth > pixels)
        column->minWidth = pixels;
    if (column->visible) {
        layoutStale = true;
        Refresh();
    }
}

void FieldViewC::SetColumnMinChars(int index, int chars)
{
    // Only the product in pixels is stored, not the character count; the same holds for the
    // maximum.
    SetColumnMinWidth(index, chars * AverageCharWidth());
}

void FieldViewC::SetColumnMaxChars(int index, int chars)
{
    SetColumnMaxWidth(index, chars * AverageCharWidth());
}

int FieldViewC::ColumnMinWidth(int index) const
{
    ColumnC* column = ColumnAt(index);
    return column ? column->minWidth : 0;
}

int FieldViewC::ColumnMaxWidth(int index) const
{
    ColumnC* column = ColumnAt(index);
    return column ? column->maxWidth : 0;
}

static int CharsOf(int pixels, int average)
{
    // Rounds up: 50 pixels at an average of 8 are (50 + 7) / 8 = 7 characters. A limit set in
    // characters reads back unchanged while the average stays the same. An average of 0 gives 0
    // instead of a division by zero.
    return average > 0 ? (pixels + average - 1) / average : 0;
}

int FieldViewC::ColumnMinChars(int index) const
{
    return CharsOf(ColumnMinWidth(index), AverageCharWidth());
}

int FieldViewC::ColumnMaxChars(int index) const
{
    return CharsOf(ColumnMaxWidth(index), AverageCharWidth());
}

int FieldViewC::ColumnWidth(int index) const
{
    ColumnC* column = ColumnAt(index);
    return column ? column->EffectiveWidth() : 0;
}

// A column that is not in the order list is left alone.
void FieldViewC::MoveColumn(int column, int position)
{
    int count = static_cast<int>(columnOrder.Size());
    int from = PositionOfColumn(column);
    if (column < 0 || from < 0)
        return;
    // The position counts hidden columns too. Since the column was found, the order is not empty
    // and count - 1 is a valid upper bound.
    position = std::max(0, std::min(position, count - 1));
    if (from == position)
        return;
    // Shifts the entries between the two places by one towards the gap, then puts the column into
    // the last one. Moving column 0 to position 2 in 0, 1, 2, 3 gives 1, 2, 2, 3 and then 1, 2, 0,
    // 3.
    int step = position > from ? 1 : -1;
    for (int i = from; i != position; i += step)
        *columnOrder[static_cast<unsigned>(i)] = *columnOrder[static_cast<unsigned>(i + step)];
    *columnOrder[static_cast<unsigned>(position)] = column;
    ColumnC* moved = ColumnAt(column);
    // The order is changed for a hidden column as well, but nothing on screen depends on it until
    // the column is shown.
    if (moved && moved->visible) {
        layoutStale = true;
        Refresh();
    }
}

int FieldViewC::ColumnAtPosition(int position) const
{
    if (position < 0 || position >= static_cast<int>(columnOrder.Size()))
        return -1;
    return *columnOrder[static_cast<unsigned>(position)];
}

int FieldViewC::PositionOfColumn(int column) const
{
    // A linear search that answers with the first place should the column be listed twice.
    for (unsigned i = 0; i < columnOrder.Size(); ++i) {
        if (*columnOrder[i] == column)
            return static_cast<int>(i);
    }
    return -1;
}

void FieldViewC::HidePixmaps()
{
    if (!showPixmaps)
        return;
    showPixmaps = false;
    // Discards the measured text heights together with the layout; the rows keep their pixmap
    // pointers.
    for (std::unique_ptr<RowDataC>& row : records)
        row->textHeight = 0;
    layoutStale = true;
    Refresh();
}

void FieldViewC::ShowPixmaps()
{
    if (showPixmaps)
        return;
    showPixmaps = true;
    for (std::unique_ptr<RowDataC>& row : records) {
        if (!row->pixmap)
            LoadRowPixmap(row.get());
        row->textHeight = 0;
    }
    layoutStale = true;
    Refresh();
}

// Items ---------------------------------------------------------------

void FieldViewC::SetItemFields(VItemC* item, const StringListC& fields)
{
    if (!item)
        return;
    // The item's own texts stand where the list has none.
    const FieldTextsC& old = item->FieldList();
    std::vector<CharSpanC> merged;
    // An item with a, b, c and a list of only x gets x, b, c: a short list removes no fields,
    // while a longer one adds some.
    for (unsigned i = 0; i < std::max(old.Size(), fields.Size()); ++i)
        merged.push_back(i < fields.Size() ? CharSpanC(*fields[i]) : old[i]);
    item->SetFields(merged.data(), static_cast<unsigned>(merged.size()));
    Remeasure(item);
}

void FieldViewC::SetItemField(VItemC* item, int index, const StringC& text)
{
    // A field with null data counts as absent, so this call can change a field but not add one.
    if (!item || !item->Field(index).data)
        return;
    item->SetField(index, text.data ? text.data : "");
    Remeasure(item);
}

void FieldViewC::Remeasure(VItemC* item)
{
    RowDataC* row = RowDataC::Of(item, this);
    if (!row)
        return;
    // Before the box is realized no measuring is tried and the work is left to a later layout.
    // Afterwards the layout goes stale only if the row's change cannot be absorbed in place. The
    // refresh follows either way, because the text itself has changed.
    if (!viewBox->Realized() || !RemeasureInPlace(row))
        layoutStale = true;
    Refresh();
}

void FieldViewC::ItemFieldsChanged(VItemC* item)
{
    Remeasure(item);
}

// A picture of another size moves every row; one of the same size only
// needs its row drawn again.
void FieldViewC::ItemPixmapsChanged(VItemC* item)
{
    RowDataC* row = RowDataC::Of(item, this);
    if (!showPixmaps || !row)
        return;
    PixmapC* old = row->pixmap;
    LoadRowPixmap(row);
    unsigned oldWidth = old ? old->Width() : 0, oldHeight = old ? old->Height() : 0;
    unsigned newWidth = row->pixmap ? row->pixmap->Width() : 0;
    unsigned newHeight = row->pixmap ? row->pixmap->Height() : 0;
    // A missing picture counts as 0 by 0, so gaining or losing one also calls for a new layout.
    if (oldWidth != newWidth || oldHeight != newHeight) {
        row->textHeight = 0;
        layoutStale = true;
    }
    RefreshItem(item);
}

void FieldViewC::FreeAllRecords()
{
    // Records and placed rows are cleared together, so that the layout does not keep places for
    // rows whose records are gone.
    records.Clear();
    rows.Clear(vertSpacing);
    layoutStale = true;
}

void FieldViewC::Activate()
{
    // The title area is managed before the scroll form is attached below it, and the records, the
    // graphics context and the comparison are in place before Redisplay runs.
    active = 1;
    MakeTitleGC();
    XtManageChild(titleDA);
    XtVaSetValues(ScrollForm(viewBox), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, titleDA,
                  nullptr);
    MakeRecords();
    SetUpViewGC();
    UsePickSortCompare(pickSortColumnEnabled);
    Redisplay();
}

// The records go with the deactivation: the box tells only its current
// view about items that come, go or change.
void FieldViewC::Deactivate()
{
    // Running interactions and title gestures end first, while the records they may work on still
    // exist.
    StopInteraction();
    EndTitleGesture();
    // Undoes the attachment made in Activate before the title area is unmanaged, so that the
    // scroll form does not hang on an unmanaged sibling and reaches the top of the form again.
    XtVaSetValues(ScrollForm(viewBox), XmNtopAttachment, XmATTACH_FORM, nullptr);
    XtUnmanageChild(titleDA);
    FreeAllRecords();
    UsePickSortCompare(false);
    active = 0;
}
