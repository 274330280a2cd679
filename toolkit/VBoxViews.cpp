// The view box's views, and the widget side they draw on.
#include "toolkit/VBoxC.h"

#include "toolkit/VBoxWindowC.h"

// Views ---------------------------------------------------------------

int VBoxC::AddView(ViewC* view)
{
    // A view added twice keeps its first index and gets no second toggle.
    int known = views.IndexOf(view);
    if (known >= 0)
        return known;
    // The index is the size before the append, so the first view gets 0 and the second 1. The
    // toggle is made with the same number, which keeps toggles and list in step.
    int index = static_cast<int>(views.Size());
    views.Append(view);
    if (window)
        window->AddViewToggle(view, index);
    // The first view becomes current without a SetView call. In a box already realized it must be
    // activated here, because Realize returns early from then on.
    if (!currentView) {
        currentView = view;
        viewIndex = index;
        if (realized)
            currentView->Activate();
    }
    return index;
}

void VBoxC::SetView(int index)
{
    // Choosing the current view again does nothing. With three views, -1 and 3 are both refused.
    if (index == viewIndex || index < 0 || index >= static_cast<int>(views.Size()))
        return;
    if (!realized) {
        // The first map activates the chosen view; none is active before.
        viewIndex = index;
        currentView = views[static_cast<unsigned>(index)];
        // No notification here: the toggle's callback would switch, and so activate a view before
        // the box is realized.
        if (window)
            window->SetViewToggle(index, false);
        return;
    }
    // A second switch after the callback's would deactivate and activate the new view again.
    // Without a window or a toggle the switch is made directly below.
    if (window && window->SetViewToggle(index, true))
        return;  // the toggle's callback switched
    SwitchView(index);
}

// Does no range check, so the caller must pass a valid index. The old view is deactivated before
// the scroll offsets are reset, and the new one is activated last, so it starts at offset 0.
void VBoxC::SwitchView(int index)
{
    if (currentView)
        currentView->Deactivate();
    if (window)
        window->ResetScrolling();
    viewIndex = index;
    currentView = views[static_cast<unsigned>(index)];
    currentView->Activate();
}

void VBoxC::Realize()
{
    if (realized)
        return;
    // Set before activating, so that a nested Realize returns at once and a nested SetView takes
    // the switching path.
    realized = true;
    if (currentView)
        currentView->Activate();
}

// Widget side ---------------------------------------------------------

Widget VBoxC::Form() const
{
    // A box without a window still answers this and the queries below, with null, zero, false or
    // an empty rectangle.
    return window ? window->form : nullptr;
}

Widget VBoxC::ViewDA() const
{
    return window ? window->viewDA : nullptr;
}

Window VBoxC::ViewWindow() const
{
    return window ? window->viewWindow : 0;
}

GC VBoxC::ViewGC() const
{
    return window ? window->viewGC : nullptr;
}

Pixmap VBoxC::ViewPixmap() const
{
    return window ? window->viewPixmap : 0;
}

const RectC& VBoxC::VisibleRect() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const RectC none;
    return window ? window->visible : none;
}

int VBoxC::ScrollX() const
{
    return window ? window->scrollX : 0;
}

int VBoxC::ScrollY() const
{
    return window ? window->scrollY : 0;
}

Widget VBoxC::VScrollBar() const
{
    return window ? window->vScrollBar : nullptr;
}

Widget VBoxC::HScrollBar() const
{
    return window ? window->hScrollBar : nullptr;
}

JoyStickC* VBoxC::JoyStick() const
{
    // The window keeps ownership; the pointer is only lent.
    return window ? window->joyStick.get() : nullptr;
}

void VBoxC::UpdateScrollBars()
{
    if (window)
        window->UpdateScrollBars();
}

XFontStruct* VBoxC::Font() const
{
    return window ? window->font : nullptr;
}

XmFontList VBoxC::FontList() const
{
    return window ? window->fontList : nullptr;
}

bool VBoxC::HasOwnFont() const
{
    return window && window->ownFont;
}

int VBoxC::FindBlinkCount() const
{
    return window ? window->findBlinkCount : 0;
}

int VBoxC::FindBlinkInterval() const
{
    return window ? window->findBlinkInterval : 0;
}

bool VBoxC::DragOutEnabled() const
{
    return window && window->dragOutEnabled;
}

void VBoxC::ShowStatus()
{
    if (window)
        window->ShowStatus();
}

void VBoxC::HideStatus()
{
    if (window)
        window->HideStatus();
}

void VBoxC::EnablePopup()
{
    if (window)
        window->EnablePopup();
}

void VBoxC::DisablePopup()
{
    if (window)
        window->DisablePopup();
}

void VBoxC::EnableDragOut(bool on)
{
    // Without a window the setting is dropped, not remembered, and DragOutEnabled goes on
    // answering false.
    if (window)
        window->EnableDragOut(on);
}

void VBoxC::EnableDropIn(bool on)
{
    if (window)
        window->EnableDropIn(on);
}

void VBoxC::SetImportTargets(const Atom* atoms, unsigned count)
{
    if (window)
        window->SetImportTargets(atoms, count);
}

void VBoxC::SetFont(XFontStruct* font)
{
    if (window)
        window->SetFont(font);
}

void VBoxC::SetFontList(XmFontList list)
{
    if (window)
        window->SetFontList(list);
}
