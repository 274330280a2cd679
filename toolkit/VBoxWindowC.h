// The widget side of a view box: the form with its status area, the view
// frame with the drawing area, the two scroll bars and the joystick in
// their corner, the view popup with one toggle per view, the resources of
// class "VBoxC", the drawing resources the views use (graphics context,
// off-screen pixmap, visible rectangle, scroll offsets, font) and the
// first map, which realizes the box.  Expose, resize, scrolling, the
// joystick, input and drops go to the box's current view; button 2 drags
// items out.
#ifndef QRV_TOOLKIT_VBOXWINDOWC_H
#define QRV_TOOLKIT_VBOXWINDOWC_H

#include "toolkit/RectC.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <memory>
#include <vector>

class JoyStickC;
class VBoxC;
class VBoxDragDataC;
class ViewC;

class VBoxWindowC {
public:
    VBoxWindowC(VBoxC* box, Widget parent, const char* name, ArgList args, Cardinal count);
    // Frees the graphics context, a font it loaded, its font list and the
    // pixmap while the display is open.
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
    void ShowCounts(unsigned total, unsigned shown, unsigned selected);
    void ShowSelection(unsigned shown, unsigned selected);
    void UpdateScrollBars();

    void ShowStatus();
    void HideStatus();
    // Enabling works only when the popup was made.
    void EnablePopup() { popupEnabled = popup != nullptr; }
    void DisablePopup() { popupEnabled = false; }
    void EnableDragOut(bool on) { dragOutEnabled = on; }
    void EnableDropIn(bool on);
    void SetImportTargets(const Atom* atoms, unsigned count);
    // The caller's font (not freed by the box) in place of the font list.
    void SetFont(XFontStruct* given);
    // A copy of the list.
    void SetFontList(XmFontList list);
    bool BuiltInDialogs() const { return builtInDialogs; }
    bool HasLargeIconView() const { return hasLargeIconView; }
    bool HasSmallIconView() const { return hasSmallIconView; }

    // Joystick arithmetic: one step of the scroll offset for a displacement
    // in percent at speed inc.
    static int JoyStickStep(int inc, int displacement);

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
    bool ownFont = false;  // loaded from the resource: views put it into their contexts
    XmFontList fontList = nullptr;
    bool dragOutEnabled = true;
    int findBlinkCount = 0;
    int findBlinkInterval = 0;
    std::unique_ptr<JoyStickC> joyStick;

private:
    VBoxC* box;
    Widget statusForm = nullptr;
    Widget scrollForm = nullptr;
    Widget viewFrame = nullptr;
    Widget joyStickFrame = nullptr;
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
    bool builtInDialogs = true;
    bool hasLargeIconView = true;
    bool hasSmallIconView = true;
    bool statusShown = true;
    int vJoyStickInc = 5;
    int hJoyStickInc = 5;
    int pixmapWidth = 0;
    int pixmapHeight = 0;
    int maxScrollX = 0;
    int maxScrollY = 0;
    bool hShown = false;
    bool vShown = false;
    bool joyStickMapped = false;
    int hRoom = 0;
    int vRoom = 0;
    int frameRight = 0;
    int frameBottom = 0;
    bool loadedFont = false;  // the box frees it
    bool dropInEnabled = false;
    std::vector<Atom> importTargets;
    std::unique_ptr<VBoxDragDataC> lastDrag;

    void BuildTree(Widget parent, const char* name, ArgList args, Cardinal count);
    void BuildStatus();
    void BuildPopup();
    void ReadResources();
    void ReadFonts();
    void FreeFonts();
    // After a resize or a font change: the current view, once the box is
    // realized, lays out again, sizes the bars and redraws.
    void Relayout();
    void FirstMap();
    void RegisterDropSite();
    void UpdateDropSite();
    void Resize();
    void SizePixmap(int width, int height);
    void ShowBar(bool horizontal, bool show);
    void ShowJoyStick(bool show);
    void JoyStickMoved();
    void DragOut(XButtonEvent* press);
    void PostPopup(XButtonEvent* press);
    void Wheel(unsigned button);
    static void MapEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void ExposeCB(Widget w, XtPointer self, XtPointer call);
    static void ResizeCB(Widget w, XtPointer self, XtPointer call);
    static void InputCB(Widget w, XtPointer self, XtPointer call);
    static void MotionEH(Widget w, XtPointer self, XEvent* event, Boolean* go);
    static void ScrollCB(Widget w, XtPointer self, XtPointer call);
    static void JoyStickCB(void* joyStick, void* self);
    static void ToggleCB(Widget w, XtPointer self, XtPointer call);
    static void SelectAllCB(Widget w, XtPointer self, XtPointer call);
    static void DeselectAllCB(Widget w, XtPointer self, XtPointer call);
    static void ShowSortCB(Widget w, XtPointer box, XtPointer call);
    static void ShowFilterCB(Widget w, XtPointer box, XtPointer call);
    static void ShowFindCB(Widget w, XtPointer box, XtPointer call);
    static void DragProc(Widget w, XtPointer client, XtPointer call);
    static void DropProc(Widget w, XtPointer client, XtPointer call);
};

#endif
