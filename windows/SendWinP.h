// The private part of a composition window: its widgets, the two header
// arrangements, the body, the option toggles and the state of the
// composition (referenced messages, resend copies, part edit, auto-save).
// Every command of the window works on this record.
#ifndef QRV_WINDOWS_SENDWINP_H
#define QRV_WINDOWS_SENDWINP_H

#include "compose/CompositionC.h"
#include "compose/CompositionSaver.h"
#include "content/MsgListC.h"
#include "proc/EditProcC.h"
#include "foundation/StringC.h"
#include "foundation/StringListC.h"
#include "richtext/RichTextTypes.h"
#include "windows/SendHeaderLayoutC.h"
#include "windows/SendWinTypes.h"

#include <X11/Intrinsic.h>

#include <memory>
#include <vector>

class AddressC;
class AddressVerifierC;
class FileChooserWinC;
class RecipientsC;
class ButtonBarC;
class FileChooserWinC;
class IncludeWinC;
class MimeRichTextC;
class MsgC;
class MsgPartC;
class PickAliasWinC;
class PixmapC;
class PixmapListC;
class RowColC;
class SendIconC;
class SendRunC;
class SendWinC;
class SendWinHostC;
struct SplitSetC;

// Deletes a part-edit window this window made (where the window class is
// complete, outside the private part).
struct PartEditDeleterC {
    void operator()(SendWinC* window) const;
};

class SendWinP {
public:
    explicit SendWinP(SendWinC* window);
    ~SendWinP();
    SendWinP(const SendWinP&) = delete;
    SendWinP& operator=(const SendWinP&) = delete;

    // Every private part in existence, for the drop procedure and for
    // forgetting a deleted message.
    static std::vector<SendWinP*>& All();

    // Construction, in the window's order.
    void BuildMenus();
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildOptionsMenu();
    void BuildPartEditOptions();
    void BuildWorkArea();
    static void KeepSashesOutOfTabs(Widget panes);
    void BuildCommentForm();
    void BuildBody();
    void BuildSettingsRow();
    void BuildPopupMenu();
    void BuildButtonBar();
    void SetAcceleratorTexts();
    void SetIconPixmap();
    void InstallDropSite();
    static void RegisterActions();

    // Header area.
    void LayoutHeaders();
    void CopyFields(SendHeaderLayoutC& from, SendHeaderLayoutC& to);
    void PointAtFields(SendHeaderLayoutC& layout);
    MimeRichTextC* Field(HeaderRow row) const { return fields[static_cast<int>(row)]; }
    HeaderRow RowOf(const MimeRichTextC* field) const;

    // Address fields.
    // elsewhere: addresses another field holds, left out of this one.
    void SetAddressField(MimeRichTextC* field, const AddressC* list,
                         const AddressC* elsewhere = nullptr);
    void AutoComma(MimeRichTextC* field);
    void ConnectAliasButtons(SendHeaderLayoutC& layout);
    void ShowAliasPicker(HeaderRow row);
    void InsertPicked();

    // Text state and modes.  TextChangedCB is every text's change
    // callback (call data: the text, client data: this record).
    static void TextChangedCB(void* text, void* self);
    void TextChanged(MimeRichTextC* field);
    void UpdateFixedFont(bool fixed);
    void SetResendMode(bool on);
    bool InResendMode() const;
    void UpdatePartEditSensitivity();
    void UpdateUndeleteSensitivity();
    void SetTitle(const StringC& title);

    // Set-up from messages.
    void ForwardAsText(MsgC* message);
    void ForwardAsAttachment(MsgC* message);
    void AddSubjectOf(MsgC* message);
    void AddForwardHeaders(MsgC* message);
    void AddMessageBody(MsgC* message);
    void CopyForResend(MsgC* message);
    void ResetForSetUp();
    void FinishSetUp();

    // Loading.
    void LoadMessage(MsgC* message, bool raw);
    // Quoting keeps the composition's multipart type and quotes an
    // alternative by its text; loading a composition or a container takes
    // the type of the multipart it loads.
    enum class ContainerUse { Keep, Take };
    void AddPartTree(MsgPartC* part, ContainerUse use);
    void AddPart(MsgPartC* part, bool top);
    // A plain saved body ends with the save writer's empty line, which
    // is not the user's text: SavedPlain leaves it out.
    enum class TextEnd { AsStored, SavedPlain };
    void AddTextPart(MsgPartC* part, TextEnd end = TextEnd::AsStored);
    // An attachment icon for the part (or message) at the end of the body,
    // with the window's icon callbacks.
    void AddPartIcon(MsgPartC* part);
    void AddMessageIcon(MsgC* message);
    void AddIcon(SendIconC* icon);
    void InsertDroppedMessages(int x, int y, const MsgListC& messages);
    void IconDeleted(SendIconC* icon);
    bool CanHandBack();
    bool SendsEnrichedMime() const;

    // Fcc, auto-save, clearing and closing.
    void UpdateFcc();
    void ArmAutoSave();
    void RemoveAutoSave();
    void AutoSave();
    bool ConfirmClose();
    bool WriteAutoSaveFile();
    bool SaveDeadLetter();
    void TakeBackExternalText();
    void ShowError(const StringC& text);
    void Clear();
    void DoClear();
    void ResetAfterClose();
    // External edit and spell check.
    int StartExternalEdit(const StringC& command, CallbackFn done);
    static void EditDone(void* process, void* self);
    static void SpellDone(void* process, void* self);
    static void EditedFileChangedCB(void* process, void* self);
    void ExternalDone(EditProcC* process, int& pid, const char* what);
    void EditedFileChanged(const char* file);
    void ReloadEditedText(const CharSpanC& text);
    void DeleteMissingIcons(std::vector<SendIconC*>& icons);
    void SetExternalEditSensitive(bool on);
    static void EditCB(Widget w, XtPointer self, XtPointer callData);
    static void SpellCB(Widget w, XtPointer self, XtPointer callData);

    // Include commands.
    void ConnectIncludeCommands();
    void InsertText(const CharSpanC& text, RichTextType type);
    void InsertIcon(std::unique_ptr<SendIconC> icon);
    void DoIncludeSignature(const StringC& text, bool enriched);
    void DoAddContainer(const char* type);
    void DoIncludeFile();
    void DoIncludeText();
    void DoIncludeMessage();
    void BuildIncludeMessagePrompt();
    static void IncludeMessageOk(void* self);
    // Inserts each message the text names; false when a word named none
    // (reported, the field marked).
    bool IncludeMessages(const StringC& text, Widget field);
    static void IncludeTextOk(void* names, void* self);
    static void IncludeFileOk(void* names, void* self);
    IncludeWinC* DescriptionDialog();
    static void FileDataOk(void* dialog, void* self);
    static void FileDataHidden(void* dialog, void* self);
    void TakeDescription(IncludeWinC& dialog);
    void InsertFileText(IncludeWinC& dialog);

    // Edit menu commands.
    void ConnectEditCommands();
    void DoUndelete();

    // The icons' pop-up menu and its commands.
    static void PostIconMenuCB(void* icon, void* self);
    static void IconDoubleClickCB(void* icon, void* self);
    void PostIconMenu(SendIconC* icon);
    void EditAttachment();
    void EditContents();
    SendWinC* GetPartEditWindow();
    void ShareOptionToggles(SendWinP& child) const;
    void LoadPartForEdit(SendWinC* editor, SendIconC* icon);
    void DoDeleteAttachment();
    void DeleteAttachmentOk();
    // The shared edit frames, loaded for the first icon edited.
    PixmapListC* LoadEditPixmaps(SendIconC* icon);
    void DoSetMultipartType(const char* type);

    // A part edit ends: the parent's icon stops its edit animation and
    // is deselected, and the window forgets it.
    void ReleaseEditedIcon();

    // The composition as the sending code reads it, and its save writer:
    // null fileName for a part edit's "save." file.
    CompositionC Composition() const;
    bool SaveComposition(const char* fileName, SaveMode mode);
    // A saved part edit goes to its owner: the edited icon takes the file,
    // else the done callback gets it.
    void HandBackEdit(const StringC& savedFile);

    // Sending: the whole sequence, true when the message went (Send
    // shows why not); the steps; what "fileSendPB" empties afterwards.
    // The commands' callbacks take this record as client data.
    bool Send(bool closing);
    bool AskEmptyParts(const CompositionC& c);
    bool SendComposition(bool closing);
    bool SendResend(const RecipientsC& recipients, StringListC& headers,
                    const StringListC& bodyHeaders, bool closing,
                    const std::shared_ptr<SendRunC>& run);
    bool SendMessage(const CompositionC& c, const RecipientsC& recipients, StringListC& headers,
                     StringListC& bodyHeaders, const std::shared_ptr<SendRunC>& run);
    bool Encrypt(StringC& bodyFile, StringListC& bodyHeaders, MessageForm form,
                 const RecipientsC& recipients);
    // The pieces of a split set that did not go, sent with the set's id
    // and total; the set is dropped once the composition changed.
    bool SendRestOfSet();
    void DropUnsentSet();
    // A delivery of this composition runs still, the user having stopped
    // waiting for it.
    bool EarlierSendGoesOn() const;
    // The window no longer shows what its runs send (emptied, cleared,
    // closed).
    void ForgetRuns();
    // A run of this window ended (SendRunC::EndFn); after a stopped wait
    // the status line says how.
    void RunEnded(bool delivered, const StringC& copyTrouble, bool later);
    // "Message sent." and what went wrong beside (sendNotes).
    const char* SentText();
    // The status line after a send command: sent, still going on, not
    // sent, or sent in part.
    const char* StatusAfterSend(bool sent);
    void EmptyAfterSend();
    void CheckAddresses();
    AddressVerifierC& Verifier();
    static void SendCB(Widget w, XtPointer self, XtPointer callData);
    static void SendKeepCB(Widget w, XtPointer self, XtPointer callData);
    static void SendCloseCB(Widget w, XtPointer self, XtPointer callData);
    static void CheckCB(Widget w, XtPointer self, XtPointer callData);

    // The file commands: the save and load choosers over the window.
    void ShowSaveChooser();
    void ShowLoadChooser();
    bool ClearBeforeLoad();
    static void SaveCB(Widget w, XtPointer self, XtPointer callData);
    static void LoadCB(Widget w, XtPointer self, XtPointer callData);

    SendWinC* window;
    std::unique_ptr<SendWinHostC> host;
    std::unique_ptr<AddressVerifierC> verifier;
    std::unique_ptr<FileChooserWinC> saveChooser;
    std::unique_ptr<FileChooserWinC> loadChooser;
    // The clear question waited for at Load.
    int clearAnswer = 0;
    bool clearAnswerHooked = false;

    // Widgets.
    Widget appPanes = nullptr;
    Widget commentForm = nullptr;
    Widget catRadio = nullptr;
    Widget sevRadio = nullptr;
    Widget bodyForm = nullptr;
    Widget bodyStateTF = nullptr;
    Widget mimePU = nullptr;
    std::unique_ptr<RowColC> headerRC;
    std::unique_ptr<RowColC> optRC;

    Widget fileEditPB = nullptr, fileSpellPB = nullptr, fileIncCB = nullptr, fileAddCB = nullptr;
    Widget fileCheckPB = nullptr, fileSavePB = nullptr, fileLoadPB = nullptr;
    Widget fileSendKeepPB = nullptr, fileSendPB = nullptr, fileSendClosePB = nullptr;
    Widget fileClearPB = nullptr, fileClosePB = nullptr, fileCancelPB = nullptr;
    Widget editCB = nullptr, editPD = nullptr, editUndeletePB = nullptr;
    std::vector<Widget> editStyleEntries;  // "editPlainPB" to "editRightMarginOutPB"
    Widget optCB = nullptr, optPD = nullptr;
    Widget optCcTB = nullptr, optBccTB = nullptr, optFccTB = nullptr, optOtherTB = nullptr;
    Widget optCheckAddrTB = nullptr, optMsgTypeCB = nullptr, optTextTypeCB = nullptr;
    Widget optMsgPlainTB = nullptr, optMsgMimeTB = nullptr, optMsgAltTB = nullptr;
    Widget optTextPlainTB = nullptr, optTextRichTB = nullptr;
    Widget optMimeTB = nullptr, optWrapTB = nullptr, optAddSigTB = nullptr;
    Widget optDigSignTB = nullptr, optEncryptTB = nullptr;
    Widget clearWin = nullptr;

    // The header area and the texts.
    std::unique_ptr<SendHeaderLayoutC> columnLayout;
    std::unique_ptr<SendHeaderLayoutC> formLayout;
    SendHeaderLayoutC* currentLayout = nullptr;
    MimeRichTextC* fields[headerRowCount] = {};
    std::unique_ptr<MimeRichTextC> body;
    std::unique_ptr<MimeRichTextC> headerText;

    // The composition's state.
    MsgListC referencedMessages;
    StringListC resendFiles;
    StringC fccName;
    // What went wrong in a send that went out (a signature not added, a
    // copy not kept), and the status text that says so.
    StringC sendNotes, sentText;
    // The sends of this window that have not ended (SendRunC registers),
    // the last one, and a split set that went in part, with the run that
    // waits for its rest and the edit count it was made at.
    std::vector<SendRunC*> runs;
    std::shared_ptr<SendRunC> lastRun;
    std::unique_ptr<SplitSetC> unsentSet;
    std::shared_ptr<SendRunC> unsentRun;
    int unsentEdits = 0;
    // The user would not send again while an earlier send went on.
    bool notAgain = false;
    // Every change of a text counts (the auto-save's count starts anew).
    int edits = 0;
    int editPid = 0;
    int spellPid = 0;
    // The file each external program has and how it looked at the start.
    StringC editFile, spellFile;
    FileLookT editLook, spellLook;
    std::unique_ptr<PickAliasWinC> aliasPicker;
    HeaderRow pickerRow = HeaderRow::To;
    // Part edits opened from this window's attachments, made and kept by
    // the attachment commands; they share this window's option toggles.
    std::vector<SendWinC*> children;
    SendWinC* parentWindow = nullptr;
    MsgC* editedMessage = nullptr;
    bool raw = false;
    PartEditDoneFn doneFn = nullptr;
    void* doneData = nullptr;
    SendIconC* editedIcon = nullptr;
    // The edited icon was deleted while this part edit ran.
    bool iconGone = false;
    int changeCount = 0;
    StringC autoSaveFile;
    XtIntervalId autoSaveTimer = 0;
    std::unique_ptr<ButtonBarC> buttonBar;
    ContainerType multipartType = ContainerType::Mixed;
    StringC graphicPlaceholder;
    // The body went to the external program as text/enriched.
    bool enriched = false;
    // The include commands' dialogs, made on first use; the icon the
    // description dialog describes while editingIcon is set (null once
    // that icon is deleted).
    std::unique_ptr<FileChooserWinC> includeFileWin;
    std::unique_ptr<FileChooserWinC> includeTextWin;
    Widget incTextAsTextTB = nullptr, incTextAsIconTB = nullptr;
    Widget includeMsgWin = nullptr;
    Widget incMsgAsTextTB = nullptr, incMsgAsIconTB = nullptr;
    std::unique_ptr<IncludeWinC> fileDataWin;
    SendIconC* describedIcon = nullptr;
    bool editingIcon = false;
    // The icon the pop-up menu or a double click was last used on, the
    // one the delete question asks about, and the part-edit windows this
    // window made (in children too).
    SendIconC* popupIcon = nullptr;
    SendIconC* deleteIcon = nullptr;
    Widget deleteWin = nullptr;
    Widget mimePUEditPB = nullptr, mimePUTypeCB = nullptr, mimePUContPB = nullptr;
    Widget mimePULabel = nullptr;
    std::vector<std::unique_ptr<SendWinC, PartEditDeleterC>> partEditWindows;
    StringListC recipientList;
    StringListC fccList;
    std::unique_ptr<PixmapC> iconImage;
};

#endif
