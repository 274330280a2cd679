// The icon views' construction, resources and records.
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

IconViewC::IconViewC(VBoxC* box) : ItemViewC(box, true, records)
{
    ReadResources();
    drop.SetColours(highlightColor, background, validDropColor);
    TakeFonts();
    InstallViewFocusHandlers(box->ViewDA(), FocusEH, PointerEH, this);
}

IconViewC::~IconViewC()
{
    records.Clear();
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

// Records ---------------------------------------------------------------

void IconViewC::CreateRecord(VItemC* item)
{
    LoadPixmaps(records.Add(item));
    layoutStale = true;
}

void IconViewC::FreeAllRecords()
{
    records.Clear();
    cells.clear();
    layoutStale = true;
}

// Items -----------------------------------------------------------------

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
    RefreshItem(item);
}

// Activation --------------------------------------------------------------

void IconViewC::Activate()
{
    active = 1;
    MakeRecords();
    SetUpGC();
    Redisplay();
}

void IconViewC::SetUpGC()
{
    SetUpViewGC();
    if (xorGC)
        return;
    Widget da = viewBox->ViewDA();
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
    StopInteraction();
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
