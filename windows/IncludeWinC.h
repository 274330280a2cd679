// The attachment description dialog "fileDataWin" of a composition window:
// how each chosen file goes into the message (as text, attached, or as an
// external reference), with its description, type, encoding and MIME
// parameters.  It walks a list of files one at a time and calls its OK
// callbacks (call data: the dialog) for each accepted one; filled from an
// attachment icon it describes that attachment instead.
#ifndef QRV_WINDOWS_INCLUDEWINC_H
#define QRV_WINDOWS_INCLUDEWINC_H

#include "compose/PartDescriptionC.h"
#include "foundation/CallbackListC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "shell/VekDialogC.h"

#include <memory>
#include <vector>

class MsgPartC;
class RowColC;
class SendIconC;

class IncludeWinC : public VekDialogC {
public:
    explicit IncludeWinC(Widget parent);
    ~IncludeWinC() override;

    // Describes the files one after the other; a directory is reported
    // and passed over.
    void ShowFiles(const StringListC& names);
    // Describes an existing attachment.  A part carried in the message
    // takes its file name only from its own data file (never from a
    // "name" parameter, which a received message sets at will).
    void Edit(SendIconC* icon);

    CallbackListC& OkCallbacks() { return okCalls; }

    // The values for the part writer; each empty, or its default, where it
    // does not apply.
    int AccessType() const;
    int Encoding() const;
    bool PreEncoded() const;
    bool InsertsAsText() const;
    bool IsEnriched() const;
    bool IsPlain() const;
    bool IsRichtext() const;
    const StringC& Type() const { return curType; }
    StringC FileName() const;
    PartDescriptionC Values() const;

    // For the tests: what the dialog's checks and type menu see.
    const StringListC& KnownTypes() const { return knownTypes; }

private:
    void BuildFileRows();
    void BuildIncludePane();
    void BuildEncodePane();
    void BuildParamRows();
    void BuildButtons();
    Widget Toggle(Widget parent, const char* name);
    Widget Row(const char* label, Widget field);

    void LoadTypes();
    void BuildTypeMenu();
    void SetType(const StringC& type);
    void AddKnownType(const StringC& type);
    void DoType(Widget button);
    void LoadFile(unsigned index);
    void UpdateRows();
    void PinPaneHeights();
    void FreeParamPane();
    void ShowRow(int row, bool on);
    bool Check();
    bool Refuse(const char* text, Widget field);
    void DoOk();
    void DoSkip();
    void NextFile();
    void SetParamFields(MsgPartC* part);
    void SetModeToggle(const CharSpanC* mode, bool tftp);

    static void TypeCB(Widget w, XtPointer self, XtPointer);
    static void IncludeChangedCB(Widget w, XtPointer self, XtPointer call);
    static void CharsetCB(Widget w, XtPointer self, XtPointer);
    static void OkCB(Widget, XtPointer self, XtPointer);
    static void SkipCB(Widget, XtPointer self, XtPointer);

    StringListC knownTypes;
    std::vector<Widget> typeButtons;
    StringListC files;
    unsigned fileIndex = 0;
    StringC curType;
    CallbackListC okCalls;

    Widget appPanes = nullptr;
    Widget includeForm = nullptr, encodeForm = nullptr;
    std::unique_ptr<RowColC> fileRC;
    std::unique_ptr<RowColC> paramRC;
    Widget nameTF = nullptr, descTF = nullptr, typeOM = nullptr, typePD = nullptr;
    std::vector<std::pair<const char*, Widget>> typeCascades;  // prefix, pulldown
    std::vector<Widget> typeCascadeButtons;
    Widget includeAsTextTB = nullptr, includeAsFileTB = nullptr, attachLocalTB = nullptr;
    Widget attachAnonTB = nullptr, attachFtpTB = nullptr, attachTftpTB = nullptr;
    Widget attachMailTB = nullptr;
    Widget encodeNoneTB = nullptr, encode8bitTB = nullptr, encodeQpTB = nullptr;
    Widget encode64TB = nullptr, encodeUuTB = nullptr, encodeBinHexTB = nullptr;
    Widget preEncodeTB = nullptr;
    Widget charTF = nullptr, outNameTF = nullptr, octTypeTF = nullptr, octPadTF = nullptr;
    Widget otherText = nullptr, hostTF = nullptr, dirTF = nullptr;
    Widget ftpModeAsciiTB = nullptr, ftpModeEbcdicTB = nullptr, ftpModeImageTB = nullptr;
    Widget tftpModeNetAsciiTB = nullptr, tftpModeOctetTB = nullptr, tftpModeMailTB = nullptr;
    Widget serverTF = nullptr, subjectTF = nullptr, bodyText = nullptr;
    Widget expTF = nullptr, sizeTF = nullptr, permRoTB = nullptr, permRwTB = nullptr;
    Widget okPB = nullptr, skipPB = nullptr;
    // Label and field of each parameter row, in the grid's order.
    std::vector<std::pair<Widget, Widget>> rows;
};

#endif
