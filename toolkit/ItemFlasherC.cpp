/*
 * Flashes an item with a chain of one-shot timeouts: Start arms the first, and each Tick draws the
 * opposite look, counts down and arms the next. With a count of 2, an unselected item is drawn
 * selected, then unselected, and a third tick redraws it and ends the chain. A nonzero timer means
 * that a timeout is pending.
 */
#include "toolkit/ItemFlasherC.h"

#include "toolkit/VBoxC.h"

ItemFlasherC::ItemFlasherC(VBoxC* box, DrawFn draw, RedrawFn redraw)
    : box(box), draw(std::move(draw)), redraw(std::move(redraw))
{
}

void ItemFlasherC::Start(VItemC* found)
{
    if (timer) {
        XtRemoveTimeOut(timer);
        timer = 0;
        redraw(item);
    }
    item = found;
    count = box->FindBlinkCount();
    looksSelected = box->SelectedItems().Includes(found);
    Arm();
}

void ItemFlasherC::Stop()
{
    if (timer)
        XtRemoveTimeOut(timer);
    timer = 0;
    item = nullptr;
}

void ItemFlasherC::Forget(VItemC* gone)
{
    if (item == gone)
        Stop();
}

void ItemFlasherC::Arm()
{
    timer = XtAppAddTimeOut(XtWidgetToApplicationContext(box->ViewDA()),
                            static_cast<unsigned long>(box->FindBlinkInterval()), Tick, this);
}

void ItemFlasherC::Tick(XtPointer self, XtIntervalId*)
{
    ItemFlasherC* me = static_cast<ItemFlasherC*>(self);
    // Xt drops a timeout once it fires, so the id is cleared before anything could try to remove
    // it.
    me->timer = 0;
    if (me->count <= 0) {
        VItemC* done = me->item;
        me->item = nullptr;
        me->redraw(done);
        return;
    }
    me->draw(me->item, !me->looksSelected);
    me->looksSelected = !me->looksSelected;
    --me->count;
    me->Arm();
}
