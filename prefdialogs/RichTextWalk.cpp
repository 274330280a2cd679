/*
 * Walks depth first: a widget itself, then its children, then its pop-ups.
 */
#include "prefdialogs/RichTextWalk.h"

#include "foundation/Trace.h"

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>

#include <strings.h>

void WalkRichTexts(Widget w, const std::function<void(MimeRichTextC*)>& call)
{
    // Gadgets can turn up among the children; they have no core part, so w->core below must not be
    // read for them.
    if (!XtIsWidget(w))
        return;
    Trace(2, "Checking %s", XtName(w));
    if (strcasecmp(XtName(w), "richTextArea") == 0) {
        XtPointer owner = nullptr;
        XtVaGetValues(w, XmNuserData, &owner, nullptr);
        if (owner)
            call(static_cast<MimeRichTextC*>(owner));
    }
    if (XtIsComposite(w)) {
        WidgetList children = nullptr;
        Cardinal count = 0;
        XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
        for (Cardinal i = 0; i < count; i++)
            WalkRichTexts(children[i], call);
    }
    // Pop-up shells are kept in the core part and do not appear in XmNchildren.
    for (Cardinal i = 0; i < w->core.num_popups; i++)
        WalkRichTexts(w->core.popup_list[i], call);
}
