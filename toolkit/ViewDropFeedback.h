// The drop-target feedback both item views share: the item under a drag
// that accepts drops gets its frame in validDropColor; the frame goes back
// to the focus look (highlightColor for the focus item, else erased) when
// the drag moves on or the drop ends.
#ifndef QRV_TOOLKIT_VIEWDROPFEEDBACK_H
#define QRV_TOOLKIT_VIEWDROPFEEDBACK_H

#include <X11/Intrinsic.h>
#include <Xm/DragDrop.h>

#include <functional>

class VItemC;

class ViewDropFeedbackC {
public:
    // Draws the item's frame in a colour; items without the view's record
    // are the function's to ignore.
    using FrameFn = std::function<void(VItemC* item, Pixel colour)>;

    explicit ViewDropFeedbackC(FrameFn frame) : frame(std::move(frame)) {}

    void SetColours(Pixel highlight, Pixel erase, Pixel valid);
    // under is the item at the drag position or null; sets the drag's
    // drop-site status.
    void DragOver(XmDragProcCallbackStruct* drag, VItemC* under, VItemC* focus);
    // Restores the target's frame, forgets it and destroys the drag icon.
    void Finish(VItemC* focus, Widget* dragIcon);
    // Forgets the target without drawing (it goes).
    void Forget(VItemC* item);
    VItemC* Target() const { return target; }

private:
    FrameFn frame;
    Pixel highlight = 0, erase = 0, valid = 0;
    VItemC* target = nullptr;

    void Restore(VItemC* focus);
};

#endif
