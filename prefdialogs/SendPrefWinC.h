// The composition preferences dialog "sendPrefWin": the body and header
// sizes, the wrap and shown-field switches, the editing keys, the most
// header fields on one line, the editor, spelling, signing and encryption
// commands, and the automatic saving of compositions.  Opened from a
// composition window it shows that window's sizes and switches; Apply
// hands every change to every composition window.
#ifndef QRV_PREFDIALOGS_SENDPREFWINC_H
#define QRV_PREFDIALOGS_SENDPREFWINC_H

#include "prefdialogs/PrefWinC.h"

#include <memory>

class RowColC;
class SendPrefC;
class SendWinC;

// The refusals of sizes below 1, which the reading dialog gives too.
inline constexpr const char* rowsBelowOneText = "Number of rows must be greater than 0";
inline constexpr const char* columnsBelowOneText = "Number of columns must be greater than 0";

class SendPrefWinC : public PrefWinC {
public:
    SendPrefWinC(Widget parent, SendPrefC& record);
    ~SendPrefWinC() override;

    // Over the widget the dialog was made over.
    void Show() override;
    // Loads the sizes and switches of the composition window whose shell w
    // is (the record's when w is the main window's or no composition
    // window's) and shows the dialog over w.
    void Show(Widget w);
    // Refuses sizes below 1 and, with automatic saving on, a rate below 1
    // or no directory, naming the field; else stores and returns true.
    bool Apply() override;

    Widget BodyRowsField() const { return bodyRowTF; }
    Widget BodyColumnsField() const { return bodyColTF; }
    Widget HeaderRowsField() const { return headRowTF; }
    // By the order of the grid: wrap, Cc, Bcc, Fcc, other headers, Emacs
    // keys, Delete as backspace.
    Widget SwitchToggle(int index) const { return switchTB[index]; }
    Widget SpaceToggle() const { return spaceTB; }
    // 1 to 5.
    Widget MaxFieldsToggle(int count) const { return maxFieldsTB[count - 1]; }
    // In the order of the record's commands, editor first.
    Widget CommandField(int index) const { return commandTF[index]; }
    Widget AutoSaveToggle() const { return autoSaveTB; }
    Widget AutoSaveRateField() const { return autoSaveRateTF; }
    Widget AutoSaveDirField() const { return autoSaveDirTF; }

    static const int switchCount = 7;
    static const int commandCount = 8;

private:
    struct ValuesC;
    struct ChangesC {
        bool size, wrap, layout, fields, keys;
    };

    void BuildSizes();
    void BuildMaxFields(Widget above);
    void BuildCommands(Widget above);
    Widget BuildAutoSaveForm();
    static SendWinC* WindowOf(Widget shell);
    void LoadWindowValues();
    void LoadRecordValues();
    bool Valid(const ValuesC& v);
    ValuesC Read() const;
    SendWinC* CallerWindow() const;
    ChangesC Changes(const ValuesC& v) const;
    void Store(const ValuesC& v);

    SendPrefC& record;
    SendWinC* caller = nullptr;  // the window of the last Show, if any
    std::unique_ptr<RowColC> sizeRC;
    std::unique_ptr<RowColC> fieldRC;
    Widget bodyColTF = nullptr;
    Widget bodyRowTF = nullptr;
    Widget headRowTF = nullptr;
    Widget switchTB[switchCount] = {};
    Widget spaceTB = nullptr;
    Widget maxFieldsTB[5] = {};
    Widget commandTF[commandCount] = {};
    Widget autoSaveTB = nullptr;
    Widget autoSaveRateTF = nullptr;
    Widget autoSaveDirTF = nullptr;
};

#endif
