// The progress dialog "workingDialog" that long operations show while they
// run inside one callback: a message, an optional 0 to 100 scale, a Cancel
// button and a small animation in place of the symbol.  The operation calls
// CheckForInterrupt from time to time; each call advances the animation,
// lets the dialog's events and the timers run, throws away key and button
// input meant for other windows, and reports a Cancel press.
//
// A Cancel press is never lost: it is recorded whenever it arrives (also
// while Message waits, or after the box was hidden) and reported by the
// next check, once.  Show starts a new operation and forgets an old press.
#ifndef QRV_SHELL_WORKINGBOXC_H
#define QRV_SHELL_WORKINGBOXC_H

#include <X11/Intrinsic.h>

class WorkingBoxC {
public:
    static constexpr int frameCount = 52;
    static constexpr int frameSize = 31;

    explicit WorkingBoxC(Widget parent);
    ~WorkingBoxC();
    WorkingBoxC(const WorkingBoxC&) = delete;
    WorkingBoxC& operator=(const WorkingBoxC&) = delete;

    // Shows the box over w (or the parent given at construction), waits
    // until it is viewable, draws frame 0 and clears the Cancel record.
    void Show(Widget w);
    void Show();
    void Hide();

    // Sets the message, then keeps the box alive for half a second, so
    // that the text is seen even when the caller is busy right after.
    void Message(const char* text);
    // Sets the message alone: for a caller that shows the box afterwards
    // and checks for an interrupt while it works, which draws the text.
    void SetMessage(const char* text);

    // True once for each Cancel press since the last check (or Show).
    bool CheckForInterrupt();

    void SetValue(int value);  // the scale, 0 to 100
    void ShowScale();
    void HideScale();
    void ShowCancel();
    void HideCancel();

    Widget Shell() const { return shell; }
    Widget Dialog() const { return dialog; }
    Widget Scale() const { return scale; }
    int Frame() const { return frame; }

private:
    void BuildFrames();
    void FindOrigin();
    void DrawFrame();
    void ProcessEvents();
    bool InDialog(Window window) const;
    static void CancelCB(Widget w, XtPointer self, XtPointer callData);
    static void FirstPopupCB(Widget w, XtPointer self, XtPointer callData);
    static void WaitOverCB(XtPointer flag, XtIntervalId* id);

    Widget shell;
    Widget parent;
    Widget dialog;
    Widget symbol;
    Widget scaleForm;
    Widget scale;
    bool cancelled = false;
    Pixmap frames[frameCount] = {};
    int frame = 0;
    GC gc = nullptr;
    Window window = 0;
    short originX = 0;
    short originY = 0;
    unsigned short frameWidth = 0;
    unsigned short frameHeight = 0;
    bool allowKeyPress;
};

#endif
