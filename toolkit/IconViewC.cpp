// The icon views' construction, resources, records and the pixmap caches.
//
// A view keeps records only while it is current: Activate makes one per
// item as the item is then, Deactivate frees them.  Icons changed and
// items removed while another view was current therefore never show.
#include "toolkit/IconViewC.h"

#include "shell/Resources.h"
#include "shell/VekAppC.h"
#include "toolkit/PixmapC.h"
#include "toolkit/VBoxC.h"
#include "toolkit/VBoxDragDataC.h"
#include "toolkit/VItemC.h"
#include "toolkit/ViewFocus.h"

#include <Xm/DragIcon.h>

#include <algorithm>

IconViewC::IconViewC(VBoxC* box)
    : ViewC(box), flasher(
                      box,
                      [this](VItemC* item, bool selected) {
                          DrawLook(item, selected ? IconLook::Selected : IconLook::Unselected);
                      },
                      [this](VItemC* item) { RedrawItem(item); }),
      drop([this](VItemC* item, Pixel colour) {
          if (IconDataC* data = IconDataC::Of(item, this))
              DrawFocusBox(data, colour, 0);
      })
{
    pickList.UseMembershipIndex(true);
    ReadResources();
    drop.SetColours(highlightColor, background, validDropColor);
    TakeFonts();
    InstallViewFocusHandlers(box->ViewDA(), FocusEH, PointerEH, this);
}

IconViewC::~IconViewC()
{
    StopAutoScroll();
    flasher.Stop();
    for (std::unique_ptr<IconDataC>& data : records) {
        if (data->item->ViewData() == data.get())
            data->item->SetViewData(nullptr);
    }
    records.clear();
    FreeCaches();
    if (xorGC && (!vekApp || vekApp->displayOpen))
        XtReleaseGC(viewBox->ViewDA(), xorGC);
}

// Both icon views of a box read the same values: below the drawing area's
// parent under the name "viewDA" with the class "IconViewC".
void IconViewC::ReadResources()
{
    const char* cls = "IconViewC";
    Widget da = viewBox->ViewDA();
    Screen* screen = XtScreen(da);
    foreground = GetPixelSubresource(cls, da, "foreground", BlackPixelOfScreen(screen));
    background = GetPixelSubresource(cls, da, "background", WhitePixelOfScreen(screen));
    selectedForeground = GetPixelSubresource(cls, da, "selectedForeground", background);
    selectedBackground = GetPixelSubresource(cls, da, "selectedBackground", foreground);
    highlightColor = GetPixelSubresource(cls, da, "highlightColor", foreground);
    validDropColor = GetPixelSubresource(cls, da, "validDropColor", highlightColor);
    highlightThickness = std::max(GetIntSubresource(cls, da, "highlightThickness", 0), 0);
    horizSpacing = std::max(GetIntSubresource(cls, da, "horizSpacing", 0), 0);
    vertSpacing = std::max(GetIntSubresource(cls, da, "vertSpacing", 0), 0);
    labelOffset = GetIntSubresource(cls, da, "labelOffset", 0);
    labelSpacing = GetIntSubresource(cls, da, "labelSpacing", 0);
    itemMarginWidth = static_cast<unsigned short>(GetIntSubresource(cls, da, "itemMarginWidth", 0));
    itemMarginHeight = static_cast<unsigned short>(
        GetIntSubresource(cls, da, "itemMarginHeight", 0));
}

void IconViewC::FreeCaches()
{
    for (unsigned i = 0; i < nameCache.Size(); ++i)
        delete *nameCache.ValueAt(i);
    for (unsigned i = 0; i < dataCache.Size(); ++i)
        delete *dataCache.ValueAt(i);
    nameCache.RemoveAll();
    dataCache.RemoveAll();
}

void IconViewC::Refresh()
{
    if (viewBox->RefreshDeferred())
        viewBox->SetRefreshPending();
    else
        Redisplay();
}

// Records ---------------------------------------------------------------

IconDataC* IconViewC::CreateIconData(VItemC* item)
{
    records.emplace_back(new IconDataC(item, this, static_cast<unsigned>(records.size())));
    IconDataC* data = records.back().get();
    item->SetViewData(data);
    LoadPixmaps(data);
    layoutStale = true;
    return data;
}

PixmapC* IconViewC::CachedIcon(const VItemC* item, bool large)
{
    Widget da = viewBox->ViewDA();
    Screen* screen = XtScreen(da);
    Drawable window = viewBox->ViewWindow();
    switch (item->IconKind()) {
    case IconSource::Files: {
        const StringC& file = large ? item->LargeIconFile() : item->SmallIconFile();
        if (PixmapC** known = nameCache.ValueOf(file))
            return *known;
        PixmapC* made = new PixmapC(file.data ? file.data : "", foreground, background,
                                    selectedForeground, selectedBackground, screen, window);
        nameCache.Add(file, made);
        return made;
    }
    case IconSource::Bitmaps: {
        const XbmDataC& bitmap = large ? item->LargeBitmap() : item->SmallBitmap();
        if (!bitmap.bits)
            return nullptr;
        if (PixmapC** known = dataCache.ValueOf(bitmap.bits))
            return *known;
        PixmapC* made = new PixmapC(&bitmap, foreground, background, selectedForeground,
                                    selectedBackground, screen, window);
        dataCache.Add(bitmap.bits, made);
        return made;
    }
    case IconSource::Xpm: {
        XpmDataT xpm = large ? item->LargeXpm() : item->SmallXpm();
        if (!xpm)
            return nullptr;
        if (PixmapC** known = dataCache.ValueOf(xpm))
            return *known;
        PixmapC* made = new PixmapC(xpm, window);
        dataCache.Add(xpm, made);
        return made;
    }
    }
    return nullptr;
}

// Whatever still points at an item that goes.
void IconViewC::ForgetItem(VItemC* item)
{
    if (focusItem == item)
        focusItem = nullptr;
    flasher.Forget(item);
    drop.Forget(item);
    pickList.Remove(item);
    if (pressedItem == item)
        pressedItem = nullptr;
}

void IconViewC::FreeRecord(IconDataC* data)
{
    data->item->SetViewData(nullptr);
    unsigned slot = data->slot;
    if (slot + 1 != records.size()) {
        records[slot] = std::move(records.back());
        records[slot]->slot = slot;
    }
    records.pop_back();
}

void IconViewC::FreeAllRecords()
{
    for (std::unique_ptr<IconDataC>& data : records) {
        if (data->item->ViewData() == data.get())
            data->item->SetViewData(nullptr);
    }
    records.clear();
    cells.clear();
    layoutStale = true;
}

// Items -----------------------------------------------------------------

void IconViewC::AddItem(VItemC* item)
{
    if (!viewBox->Realized() || !item)
        return;
    CreateIconData(item);
    Refresh();
}

void IconViewC::AddItems(const VItemListC& items)
{
    if (!viewBox->Realized())
        return;
    records.reserve(records.size() + items.Size());
    for (unsigned i = 0; i < items.Size(); ++i) {
        if (items[i])
            CreateIconData(items[i]);
    }
    Refresh();
}

void IconViewC::ItemLabelChanged(VItemC* item)
{
    IconDataC* data = IconDataC::Of(item, this);
    if (!data)
        return;
    int width = data->labelWidth, height = data->labelHeight;
    MeasureLabel(data);
    if (width != data->labelWidth || height != data->labelHeight) {
        layoutStale = true;
        Refresh();
    } else if (viewBox->RefreshDeferred()) {
        viewBox->SetRefreshPending();
    } else {
        RedrawItem(item);
    }
}

static void SizeOf(const PixmapC* icon, int* width, int* height)
{
    *width = icon ? static_cast<int>(icon->Width()) : 0;
    *height = icon ? static_cast<int>(icon->Height()) : 0;
}

void IconViewC::ItemPixmapsChanged(VItemC* item)
{
    IconDataC* data = IconDataC::Of(item, this);
    if (!data)
        return;
    int oldWidth = 0, oldHeight = 0, width = 0, height = 0;
    SizeOf(data->icon, &oldWidth, &oldHeight);
    LoadPixmaps(data);
    SizeOf(data->icon, &width, &height);
    if (width != oldWidth || height != oldHeight)
        layoutStale = true;
    if (viewBox->RefreshDeferred())
        viewBox->SetRefreshPending();
    else if (layoutStale)
        Redisplay();
    else
        RedrawItem(item);
}

void IconViewC::MarkChanged()
{
    layoutStale = true;
    Refresh();
}

void IconViewC::ItemsChanged(VItemC*)
{
    layoutStale = true;
    Refresh();
}

void IconViewC::GetSize(int* width, int* height)
{
    *width = contentWidth;
    *height = contentHeight;
}

void IconViewC::RemoveItem(VItemC* item)
{
    IconDataC* data = IconDataC::Of(item, this);
    if (!data)
        return;
    ForgetItem(item);
    FreeRecord(data);
    layoutStale = true;
    Refresh();
}

// The cells of the last layout go stale with any record, displayed or not.
void IconViewC::RemoveItems(const VItemListC& items)
{
    for (unsigned i = 0; i < items.Size(); ++i) {
        IconDataC* data = IconDataC::Of(items[i], this);
        if (!data)
            continue;
        ForgetItem(items[i]);
        FreeRecord(data);
    }
    layoutStale = true;
    Refresh();
}

// Activation --------------------------------------------------------------

void IconViewC::Activate()
{
    active = 1;
    const VItemListC& all = viewBox->AllItems();
    records.reserve(all.Size());
    for (unsigned i = 0; i < all.Size(); ++i) {
        if (!IconDataC::Of(all[i], this))
            CreateIconData(all[i]);
    }
    layoutStale = true;
    SetUpGC();
    Redisplay();
}

void IconViewC::SetUpGC()
{
    Widget da = viewBox->ViewDA();
    XGCValues values;
    values.function = GXcopy;
    values.plane_mask = AllPlanes;
    values.foreground = foreground;
    values.line_width = 0;
    values.line_style = LineSolid;
    values.fill_style = FillSolid;
    values.graphics_exposures = True;
    values.clip_mask = None;
    unsigned long mask = GCFunction | GCPlaneMask | GCForeground | GCLineWidth | GCLineStyle |
                         GCFillStyle | GCGraphicsExposures | GCClipMask;
    if (viewBox->HasOwnFont() && viewBox->Font()) {
        values.font = viewBox->Font()->fid;
        mask |= GCFont;
    }
    XChangeGC(XtDisplay(da), viewBox->ViewGC(), mask, &values);
    if (xorGC)
        return;
    Pixel daForeground = 0, daBackground = 0;
    XtVaGetValues(da, XmNforeground, &daForeground, XmNbackground, &daBackground, nullptr);
    XGCValues xor_;
    xor_.function = GXxor;
    xor_.foreground = daForeground ^ daBackground;
    xorGC = XtGetGC(da, GCFunction | GCForeground, &xor_);
}

// The records go with the deactivation: the box tells only its current
// view about items that come, go or change.
void IconViewC::Deactivate()
{
    CloseGesture(false);
    flasher.Stop();
    drop.Forget(drop.Target());
    focusItem = nullptr;
    hasFocus = false;
    FreeAllRecords();
    active = 0;
}

// Drag and drop -----------------------------------------------------------

// Bitmap images carry no depth of their own: they are made at the
// screen's default depth, which the drag icon must be told.
Widget IconViewC::CreateDragIcon(VBoxDragDataC* drag)
{
    if (!drag || drag->itemList.Size() == 0)
        return nullptr;
    IconDataC* data = IconDataC::Of(drag->itemList[0], this);
    if (!data)
        return nullptr;
    Arg args[4];
    Cardinal n = 0;
    if (data->icon && data->icon->Reg()) {
        unsigned depth = data->icon->Depth();
        if (depth == 0)
            depth = static_cast<unsigned>(DefaultDepthOfScreen(XtScreen(viewBox->ViewDA())));
        XtSetArg(args[n], XmNpixmap, data->icon->Reg()), ++n;
        XtSetArg(args[n], XmNwidth, static_cast<Dimension>(data->icon->Width())), ++n;
        XtSetArg(args[n], XmNheight, static_cast<Dimension>(data->icon->Height())), ++n;
        XtSetArg(args[n], XmNdepth, static_cast<int>(depth)), ++n;
    }
    dragIcon = XmCreateDragIcon(viewBox->ViewDA(), const_cast<char*>("dragIcon"), args, n);
    return dragIcon;
}

void IconViewC::DragOver(XmDragProcCallbackStruct* drag)
{
    drop.DragOver(drag, ItemAt(drag->x + viewBox->ScrollX(), drag->y + viewBox->ScrollY()),
                  focusItem);
}

void IconViewC::DropFinished()
{
    drop.Finish(focusItem, &dragIcon);
}
