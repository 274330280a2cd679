// The reading preferences dialog "readPrefWin": the body width and wrap,
// the body and header heights and the view of a message's parts, loaded
// from the reading window that opens it (else from the record), and the
// browser, decrypt and authentication commands.  Apply sets the sizes,
// wrap and view in every reading window and hands a changed browser
// command to every rich text.
#ifndef QRV_PREFDIALOGS_READPREFWINC_H
#define QRV_PREFDIALOGS_READPREFWINC_H

#include "prefdialogs/PrefWinC.h"

#include <memory>

class ReadPrefC;
class ReadWinC;
class RowColC;

class ReadPrefWinC : public PrefWinC {
public:
    ReadPrefWinC(Widget parent, ReadPrefC& record);
    ~ReadPrefWinC() override;

    // Over the widget the dialog was made over.
    void Show() override;
    // Loads the values of the reading window whose shell w is (the record's
    // when w is no reading window's) and shows the dialog over w.
    void Show(Widget w);
    // Refuses rows or columns below 1, naming the field; else true.
    bool Apply() override;

    Widget WrapToggle() const { return wrapTB; }
    Widget ColumnsField() const { return colTF; }
    Widget BodyRowsField() const { return bodyRowTF; }
    Widget HeaderRowsField() const { return headRowTF; }
    Widget ViewToggle(int type) const { return viewTB[type]; }
    Widget WebField() const { return webTF; }
    Widget DecryptField() const { return decryptTF; }
    Widget AuthField() const { return authTF; }

private:
    void BuildSizes();
    void BuildView();
    void BuildCommands();
    void Load(Widget w);
    static ReadWinC* WindowOf(Widget shell);
    bool SizesValid(int columns, int bodyRows, int headerRows);
    int ChosenViewType() const;
    void StoreCommands();

    ReadPrefC& record;
    std::unique_ptr<RowColC> fieldRC;
    Widget wrapTB = nullptr;
    Widget colTF = nullptr;
    Widget bodyRowTF = nullptr;
    Widget headRowTF = nullptr;
    Widget viewTB[4] = {};
    Widget webTF = nullptr;
    Widget decryptTF = nullptr;
    Widget authTF = nullptr;
};

#endif
