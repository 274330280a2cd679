// The widget side of a view box: the form with its status area, the view
// frame with the drawing area and the two scroll bars, the view popup with
// one toggle per view, the resources of class "VBoxC", the drawing
// resources the views use (graphics context, off-screen pixmap, visible
// rectangle, scroll offsets) and the first map, which realizes the box.
// Expose, resize, scrolling and input go to the box's current view.
#ifndef QRV_TOOLKIT_VBOXWINDOWC_H
#define QRV_TOOLKIT_VBOXWINDOWC_H

#include "foundation/PListC.h"
#include "toolkit/RectC.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <vector>

class VBoxC;
class ViewC;

class VBoxWindowC {
public:
    VBoxWindowC(VBoxC* box, Widget parent, const char* name, ArgList args, Cardinal count);
    // Frees the graphics context and the pixmap while the display is open.
    ~VBoxWindowC();

    // A toggle for the view in the popup, when the popup was made.
    void AddViewToggle(ViewC* view, int index);
    // Sets the view's toggle on; true when it has one (with notify its
    // callback then did the switch).
    bool SetViewToggle(int index, bool notify);
    // Both scroll bars back to the visible size, both offsets 0.
    void ResetScrolling();
    // The three counts and the select button; the selected count and both
    // buttons.
    void ShowCounts();
    void ShowSelection();
    void UpdateScrollBars();

    Widget form = nullptr;
    Widget viewDA = nullptr;
    Widget hScrollBar = nullptr;
    Widget vScrollBar = nullptr;
    Window viewWindow = 0;
    GC viewGC = nullptr;
    Pixmap viewPixmap = 0;
    RectC visible;
    int scrollX = 0;
    int scrollY = 0;
    XFontStruct* font = nullptr;
    bool fontLoaded = false;  // the box frees it
    bool fontOwn = false;
    XmFontList fontList = nullptr;

private:
    VBoxC* box;
    Widget statusForm = nullptr;
    Widget scrollForm = nullptr;
    Widget viewFrame = nullptr;
    Widget totalVal = nullptr;
    Widget dispVal = nullptr;
    Widget selVal = nullptr;
    Widget popup = nullptr;
    Widget selectButton = nullptr;
    Widget deselectButton = nullptr;
    Widget separator2 = nullptr;
    Widget firstToggle = nullptr;
    std::vector<Widget> toggles;  // parallel to the view list; null without one
    bool popupEnabled = true;
    int pixmapWidth = 0;
    int pixmapHeight = 0;
    int maxScrollX = 0;
    int maxScrollY = 0;
    bool hShown = false;
    bool vShown = false;
    int hRoom = 0;
    int vRoom = 0;
    int frameRight = 0;
    int frameBottom = 0;

    void BuildTree(Widget parent, const char* name, ArgList args, Cardinal count);
    void BuildPopup();
    void LoadFonts();
    void FirstMap();
    void Resize();
    void SizePixmap(int width, int height);
    void ShowBar(bool horizontal, bool show);
    static void MapEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void ExposeCB(Widget w, XtPointer self, XtPointer call);
    static void ResizeCB(Widget w, XtPointer self, XtPointer call);
    static void InputCB(Widget w, XtPointer self, XtPointer call);
    static void MotionEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void ScrollCB(Widget w, XtPointer self, XtPointer call);
    static void ToggleCB(Widget w, XtPointer self, XtPointer call);
    static void SelectAllCB(Widget w, XtPointer self, XtPointer call);
    static void DeselectAllCB(Widget w, XtPointer self, XtPointer call);
};

#endif
