// The task box: a titled frame holding a view box with a column or row of
// command buttons beside it.  The caller adds its push buttons to the
// button container (TaskButtonBox) and its items to the view box.  The
// buttons stand west of the view box unless the frame's buttonGravity
// (class "TBoxC") or SetButtonGravity puts them north, east or south.
//
// Resources of the frame: useRowCol (default True) makes the container a
// row-column inside the frame "taskButtonFrame", otherwise a ButtonBox
// directly in the form; buttonGravity (default "West").
#ifndef QRV_TOOLKIT_TBOXC_H
#define QRV_TOOLKIT_TBOXC_H

#include "foundation/VItemListC.h"

#include <X11/Intrinsic.h>
#include <X11/X.h>

#include <memory>

class VBoxC;

class TBoxC {
public:
    TBoxC(Widget parent, const char* name);
    // Deletes the view box and destroys the frame with its whole tree.
    virtual ~TBoxC();
    TBoxC(const TBoxC&) = delete;
    TBoxC& operator=(const TBoxC&) = delete;

    // The title, a compound string in the default character set.
    void SetTitle(const char* text);
    // NorthWest and SouthWest count as West, NorthEast and SouthEast as
    // East, anything else but North, South and East as West; a gravity
    // equal to the current one changes nothing.
    void SetButtonGravity(int gravity);
    int Gravity() const { return gravity; }

    unsigned SelectedCount() const;
    const VItemListC& SelectedItems() const;

    void SetValues(ArgList args, Cardinal count);
    void Manage();
    void Unmanage();

    VBoxC* VBox() const { return vbox.get(); }
    Widget TaskForm() const { return taskForm; }
    Widget TaskButtonBox() const { return buttonBox; }
    // The button frame; null when the container is a ButtonBox.
    Widget TaskButtonFrame() const { return buttonFrame; }
    Widget Frame() const { return frame; }
    operator Widget() const { return frame; }

    // The gravity an argument of SetButtonGravity stands for.
    static int EffectiveGravity(int gravity);

private:
    Widget frame = nullptr;
    Widget taskForm = nullptr;
    Widget buttonFrame = nullptr;
    Widget buttonBox = nullptr;
    std::unique_ptr<VBoxC> vbox;
    Widget title = nullptr;
    int gravity = 0;
    bool useRowCol = true;

    void BuildButtons();
    // The form's child that carries the buttons.
    Widget ButtonWidget() const { return buttonFrame ? buttonFrame : buttonBox; }
    void Arrange(int effective);
    void AttachForNorthSouth(bool north);
    void AttachForWestEast(bool west);
    void SetOrientation(bool horizontal);
    static void AlignButtons(Widget w, XtPointer self, XEvent* event, Boolean*);
};

#endif
