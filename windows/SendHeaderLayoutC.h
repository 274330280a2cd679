// One arrangement of the composition window's header area, the six rows
// To, Subject, Cc, Bcc, Fcc and Other with their labels, fields and alias
// buttons: either three columns (labels, fields, buttons) with one row per
// field, or one small form per field placed in a grid of up to five side
// by side.  The window builds both and shows one.
#ifndef QRV_WINDOWS_SENDHEADERLAYOUTC_H
#define QRV_WINDOWS_SENDHEADERLAYOUTC_H

#include "foundation/CallbackEntryC.h"

#include <X11/Intrinsic.h>

#include <memory>

class MimeRichTextC;

enum class HeaderRow { To = 0, Subject, Cc, Bcc, Fcc, Other };
constexpr int headerRowCount = 6;
enum class HeaderArrangement { Columns, Forms };

class SendHeaderLayoutC {
public:
    // Builds the arrangement's "headForm" unmanaged in the paned window;
    // every field gets textChanged (client data: data) and rows rows.
    SendHeaderLayoutC(Widget panes, HeaderArrangement arrangement, int rows, CallbackFn textChanged,
                      void* data);
    ~SendHeaderLayoutC();
    SendHeaderLayoutC(const SendHeaderLayoutC&) = delete;
    SendHeaderLayoutC& operator=(const SendHeaderLayoutC&) = delete;

    // Shows exactly the rows marked in shown and places them: in N equal
    // rows of the column forms, or in the grid for perLine side by side.
    void Place(const bool shown[headerRowCount], int perLine);
    // Whether a row's widgets are managed.
    bool RowManaged(HeaderRow row) const;

    MimeRichTextC* Field(HeaderRow row) const { return fields[Index(row)].get(); }
    Widget AliasButton(HeaderRow row) const { return aliasButtons[Index(row)]; }
    Widget Label(HeaderRow row) const { return labels[Index(row)]; }
    Widget RowForm(HeaderRow row) const { return rowForms[Index(row)]; }
    Widget FieldWidget(HeaderRow row) const;

    const HeaderArrangement arrangement;
    // The text rows the fields were last sized for.
    int rows;
    Widget headForm = nullptr;
    Widget labelForm = nullptr;
    Widget textForm = nullptr;
    Widget buttonForm = nullptr;

private:
    static int Index(HeaderRow row) { return static_cast<int>(row); }
    void BuildColumns(int rows, CallbackFn textChanged, void* data);
    void BuildForms(int rows, CallbackFn textChanged, void* data);
    void PlaceColumns(const bool shown[headerRowCount]);
    void PlaceForms(const bool shown[headerRowCount], int perLine);

    Widget rowForms[headerRowCount] = {};
    Widget topForms[headerRowCount] = {};
    Widget labels[headerRowCount] = {};
    Widget aliasButtons[headerRowCount] = {};
    std::unique_ptr<MimeRichTextC> fields[headerRowCount];
};

#endif
