// Choosing, placing and switching the composition window's header
// arrangement.
#include "windows/SendWinP.h"

#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "windows/SendWinC.h"

#include <Xm/Xm.h>

#include <algorithm>

// Works out the wanted arrangement, text rows and visible fields, and returns without touching a
// widget when the target already matches. Otherwise the old head form is unmanaged, the target is
// placed and managed, and the texts and field pointers move over to it.
void SendWinP::LayoutHeaders()
{
    SendPrefC& prefs = SendPrefs();
    // Clamped to 1 through 5: a preference of 0 gives 1 and so the columns, while 8 gives 5 and so
    // the forms.
    int perLine = std::min(5, std::max(1, prefs.maxHeaderFieldsPerLine));
    int rows = std::max(1, prefs.composeHeaderRows);
    SendHeaderLayoutC* target = perLine > 1 ? formLayout.get() : columnLayout.get();
    bool shown[headerRowCount] = {
        true, true, window->showCc, window->showBcc, window->showFcc, window->showOther};

    bool rowsChanged = target->rows != rows;
    bool arrangementChanged = target != currentLayout;
    bool relayout = rowsChanged || arrangementChanged || perLine != window->fieldsPerLine;
    window->fieldsPerLine = perLine;
    // Asked only while nothing else calls for a relayout; one row whose managed state differs from
    // the wanted one is enough.
    for (int row = 0; row < headerRowCount && !relayout; row++)
        relayout = target->RowManaged(static_cast<HeaderRow>(row)) != shown[row];
    if (!relayout)
        return;

    // Stays 0 on the first layout, when there is no current form to take a width from; the target
    // then keeps its own.
    Dimension width = 0;
    if (currentLayout) {
        XtVaGetValues(currentLayout->headForm, XmNwidth, &width, nullptr);
        XtUnmanageChild(currentLayout->headForm);
    }
    target->Place(shown, perLine);
    if (width > 0)
        XtVaSetValues(target->headForm, XmNwidth, width, nullptr);
    XtManageChild(target->headForm);
    if (rowsChanged) {
        target->rows = rows;
        for (int row = 0; row < headerRowCount; row++) {
            MimeRichTextC* field = target->Field(static_cast<HeaderRow>(row));
            if (shown[row])
                field->SetSize(rows, field->ColumnCount());
        }
    }
    // Must come before PointAtFields, which makes the target the current layout and so loses the
    // source of the texts.
    if (arrangementChanged && currentLayout)
        CopyFields(*currentLayout, *target);
    PointAtFields(*target);
}

// Every field goes across, shown or not: a hidden row that kept the old
// arrangement's text would show it, and send it, once turned on.
void SendWinP::CopyFields(SendHeaderLayoutC& from, SendHeaderLayoutC& to)
{
    for (int row = 0; row < headerRowCount; row++) {
        HeaderRow which = static_cast<HeaderRow>(row);
        StringC text;
        from.Field(which)->GetString(text, RichForm::Plain);
        to.Field(which)->SetString(text);
    }
}

void SendWinP::PointAtFields(SendHeaderLayoutC& layout)
{
    currentLayout = &layout;
    for (int row = 0; row < headerRowCount; row++)
        fields[row] = layout.Field(static_cast<HeaderRow>(row));
}
