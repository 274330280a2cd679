// The one-entry editor of a key/value list dialog: a key field and a value
// text with OK, Apply, Done and Help.  OK and Apply check the two fields
// and hand them to the completion callback given to ShowWith; OK then
// hides the dialog.  In list mode the value is a comma-separated list,
// edited one item per line.  In rule mode the key and value are trimmed
// and must be texts a rule line of the resource file can carry.
#ifndef QRV_PREFDIALOGS_ENTRYWINC_H
#define QRV_PREFDIALOGS_ENTRYWINC_H

#include "foundation/CallbackListC.h"
#include "foundation/StringC.h"
#include "shell/VekDialogC.h"

#include <memory>

class MimeRichTextC;
class RowColC;

class EntryWinC : public VekDialogC {
public:
    EntryWinC(Widget parent, const char* name);
    ~EntryWinC() override;

    void SetKey(const StringC& text);
    // In list mode each comma with the white space after it becomes a line
    // break; the value is trimmed at both ends in either mode.
    void SetValue(const StringC& text);
    // The callback gets this dialog as call data once the fields passed.
    void ShowWith(CallbackFn fn, void* data);
    void SetListMode();
    void SetRuleMode() { ruleMode = true; }

    // Checks the fields and calls the completion callback; false, with the
    // field marked and an error shown over the dialog, when one is refused.
    bool ReadFields();

    Widget KeyField() const { return keyTF; }
    MimeRichTextC* ValueText() const { return valueText.get(); }
    const StringC& Key() const { return key; }
    const StringC& Value() const { return value; }
    Widget OkButton() const { return okPB; }
    Widget ApplyButton() const { return applyPB; }
    Widget DoneButton() const { return donePB; }

private:
    bool Refuse(Widget field, const char* text);
    bool CheckRuleTexts(const StringC& typedKey, const StringC& typedValue);
    static void DoOk(Widget w, XtPointer self, XtPointer callData);
    static void DoApply(Widget w, XtPointer self, XtPointer callData);

    Widget keyTF = nullptr;
    std::unique_ptr<MimeRichTextC> valueText;
    std::unique_ptr<RowColC> grid;
    StringC key;
    StringC value;
    CallbackFn completion = nullptr;
    void* completionData = nullptr;
    bool listMode = false;
    bool ruleMode = false;
    Widget okPB = nullptr;
    Widget applyPB = nullptr;
    Widget donePB = nullptr;
};

#endif
