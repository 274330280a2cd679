// The mail sending preferences dialog "mailPrefWin": the message and text
// types, the charset and encodings, where copies of sent mail go, the
// addresses that need a confirmation, extra header lines, the transport
// command, the dead-letter file, splitting and the address check.  Opened
// from a composition window it shows that window's message type, text type
// and address check; Apply sets those and the Fcc choice in every
// composition window.
#ifndef QRV_PREFDIALOGS_MAILPREFWINC_H
#define QRV_PREFDIALOGS_MAILPREFWINC_H

#include "prefdialogs/PrefWinC.h"

#include <memory>
#include <string>

class MailPrefC;
class MimeRichTextC;
class RowColC;
class SendWinC;

class MailPrefWinC : public PrefWinC {
public:
    MailPrefWinC(Widget parent, MailPrefC& record);
    ~MailPrefWinC() override;

    // Over the widget the dialog was made over.
    void Show() override;
    // Loads the record, with the switches of the composition window whose
    // shell w is, and shows the dialog over w.
    void Show(Widget w);
    // Refuses a split size below 10000, an empty dead-letter, Fcc folder
    // or Fcc directory name, and a local Fcc directory that is no writable
    // directory and cannot be made; else stores and returns true.
    bool Apply() override;

    Widget CheckAddressToggle() const { return checkAddrTB; }
    Widget SplitToggle() const { return splitTB; }
    Widget SplitField() const { return splitTF; }
    Widget NoFccToggle() const { return noFccTB; }
    Widget FccFolderToggle() const { return fccFolderTB; }
    Widget FccPatternToggle() const { return fccPatternTB; }
    Widget FccFolderField() const { return fccFolderTF; }
    Widget FccPatternField() const { return fccPatternTF; }
    Widget FccPatternMenu() const { return fccPatternOM; }
    // By Fcc type, user (2) to day (7).
    Widget FccPatternEntry(int type) const { return fccPatternPB[type - 2]; }
    // By message type: plain, MIME, alternative.
    Widget MailTypeToggle(int type) const { return mailTypeTB[type]; }
    Widget TextPlainToggle() const { return textPlainTB; }
    Widget TextRichToggle() const { return textRichTB; }
    Widget CharsetField() const { return charTF; }
    // The charset menu's entry of that name; null for none.
    Widget CharsetEntry(const char* name) const;
    Widget BodyEnc8bitToggle() const { return bodyEnc8bitTB; }
    Widget BodyEncQpToggle() const { return bodyEncQpTB; }
    // By header encoding: none, Q, B.
    Widget HeadEncToggle(int index) const { return headEncTB[index]; }
    Widget DeadToggle() const { return deadTB; }
    Widget DeadField() const { return deadTF; }
    Widget SendmailField() const { return sendmailTF; }
    Widget ConfirmToggle() const { return confirmAddrTB; }
    MimeRichTextC* ConfirmText() const { return confirmAddrText.get(); }
    MimeRichTextC* OtherHeadText() const { return otherHeadText.get(); }

private:
    void BuildFields();
    void AddRadioRow(const char* label, const char* frame, const char* radio,
                     const char* const* names, Widget* toggles, int count);
    void AddCharsetRow();
    void AddFccRow();
    Widget BuildFccPatternForm(Widget parent);
    void AddConfirmRows();
    void BuildSplitAndCheck();
    static void PoppedUpCB(void* dialog, void* self);
    static void FccChoiceCB(Widget w, XtPointer self, XtPointer callData);
    static void FccFolderTypedCB(Widget w, XtPointer self, XtPointer callData);
    static void FccPatternTypedCB(Widget w, XtPointer self, XtPointer callData);
    static void CharsetCB(Widget w, XtPointer self, XtPointer callData);

    static SendWinC* WindowOf(Widget shell);
    void LoadSwitches(SendWinC* window);
    void LoadFcc();
    void LoadTexts();
    int SplitSize() const;
    bool Valid();
    bool FccDirectoryUsable(const std::string& text);
    int ChosenFccType() const;
    void StoreTypes();
    void StoreTexts();

    MailPrefC& record;
    std::unique_ptr<RowColC> fieldRC;
    std::unique_ptr<RowColC> checkRC;
    Widget checkAddrTB = nullptr;
    Widget splitForm = nullptr;
    Widget splitTB = nullptr;
    Widget splitTF = nullptr;
    Widget noFccTB = nullptr;
    Widget fccFolderTB = nullptr;
    Widget fccPatternTB = nullptr;
    Widget fccFolderTF = nullptr;
    Widget fccPatternTF = nullptr;
    Widget fccPatternOM = nullptr;
    Widget fccPatternPB[6] = {};
    Widget mailTypeTB[3] = {};
    Widget textPlainTB = nullptr;
    Widget textRichTB = nullptr;
    Widget charTF = nullptr;
    Widget charPD = nullptr;
    Widget bodyEnc8bitTB = nullptr;
    Widget bodyEncQpTB = nullptr;
    Widget headEncTB[3] = {};
    Widget deadTB = nullptr;
    Widget deadTF = nullptr;
    Widget sendmailTF = nullptr;
    Widget confirmAddrTB = nullptr;
    std::unique_ptr<MimeRichTextC> confirmAddrText;
    std::unique_ptr<MimeRichTextC> otherHeadText;
};

#endif
