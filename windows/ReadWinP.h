// The private part of a reading window: its widgets and menus, the panes,
// the part icons' popup, the commands it started, the dialogs and pools it
// keeps, and the steps that fill the panes for a message.  Menu callbacks
// take it as client data.
#ifndef QRV_WINDOWS_READWINP_H
#define QRV_WINDOWS_READWINP_H

#include "foundation/CharSpanC.h"
#include "foundation/ProgressPacer.h"
#include "foundation/StringC.h"
#include "windows/QuickMenuC.h"
#include "windows/ReadHostC.h"

#include <X11/Intrinsic.h>
#include <Xm/DragDrop.h>

#include <ctime>
#include <memory>
#include <vector>

class FetchProcC;
class FileChooserWinC;
class LocalTextWinC;
class LoginWinC;
class MailcapC;
class MimeRichTextC;
class MsgC;
class MsgPartC;
class PixmapC;
class PixmapListC;
class ReadIconC;
class ReadProcC;
class ReadWinC;
class SendWinC;
class VekDialogC;
class ReadWinP;

// What a reading window does once an external body has arrived.
using FetchFollowUpFn = void (*)(ReadIconC* icon, ReadWinP* contents);

class ReadWinP {
public:
    explicit ReadWinP(ReadWinC* window);
    ~ReadWinP();
    ReadWinP(const ReadWinP&) = delete;
    ReadWinP& operator=(const ReadWinP&) = delete;

    // Construction steps, in order.
    void BuildMenus();
    void BuildWorkArea();
    void BuildRecentMenu();

    // Filling the panes (the window's message).
    void ShowHeaders();
    void ShowBody();
    void AddPart(MsgPartC* part, bool withSiblings);
    // In place of a body that did not come whole: says so.
    void ShowUnreadBody();
    bool IsInline(MsgPartC* part);
    void CloseViewers();
    void UpdateSaveLabel();
    // Closes the part the icon stands for: its viewer or nested window is
    // hidden, its external viewer's process group ended, its animation
    // stops and it is no longer marked open.
    void HidePart(ReadIconC* icon);

    // Part hand-off: a double click opens a closed icon and closes an open
    // one; Show opens the popup's icon (and, in a multipart/parallel, its
    // siblings); opening asks before a retrieval and then shows the part
    // internally or through its mailcap viewer.
    void TogglePart(ReadIconC* icon);
    void PostPartMenu(ReadIconC* icon);
    void ShowPartGroup(ReadIconC* icon);
    void OpenPart(ReadIconC* icon);
    void ShowPart(ReadIconC* icon);
    void ShowAsText(ReadIconC* icon);
    void ShowNested(ReadIconC* icon);
    void StartViewer(ReadIconC* icon, MailcapC* entry);
    // The question asked when no mailcap entry fits the icon's part.
    void AskNoMailcap(ReadIconC* icon);
    // Save and Print of the popup's icon.
    void SavePart();
    void PrintPartItem();
    // The chooser's OK with the chosen file.
    void SaveChosen(const StringC& file);
    // Whether a part that may need retrieval can be used now: true at once
    // for one that needs none, after a yes (retrieve set) for a remote body
    // and after the confirmation for a local file.
    bool ReadyToUse(ReadIconC* icon, bool& retrieve);
    // Writes the decoded part into file; false after a message.
    bool SavePartToFile(ReadIconC* icon, const StringC& file);
    void PrintPart(ReadIconC* icon);

    // Retrieval of an external body.  asked: the caller has just asked the
    // retrieval question.  file: the target the user chose, or null for a
    // temporary one.  completion runs once the data has arrived.
    void FetchPart(ReadIconC* icon, const char* file, FetchFollowUpFn completion,
                   bool asked = false);
    bool FetchLogin(MsgPartC* part);
    FetchProcC* PrepareFetch(MsgPartC* part, const char* file);
    // The modal questions; true for yes.
    bool AskManyViewers(int count);
    bool AskRetrieve(MsgPartC* part, const char* resource);
    bool AskSendRequest(MsgPartC* part);
    // A local-file body is used once the user confirmed its full path, and
    // only when it is a regular file; false after a message or a no.
    bool ConfirmLocalFile(MsgPartC* part);
    // Whether file is a readable regular file; shows "Could not display
    // file: " with the reason when it is not.
    bool CheckReadable(const StringC& file);
    // A retrieval running for the part of this new icon now reaches it.
    void AdoptFetch(ReadIconC* icon);

    // The body's icon of that serial number, or null.
    ReadIconC* IconOf(unsigned serial) const;
    LocalTextWinC* GetTextViewer();
    ReadWinC* GetNestedWin();
    // The animation frames shown while a part is open or being retrieved,
    // loaded once in the colours of the first icon that needs them.
    static PixmapListC* DisplayPixmaps(ReadIconC* icon);
    static PixmapListC* RetrievalPixmaps(ReadIconC* icon);

    // The running commands: joined when started, left when they end.
    void AddProcess(ReadProcC* process);
    void RemoveProcess(ReadProcC* process);
    const std::vector<ReadProcC*>& Processes() const { return processes; }

    // The body pane's part icons, in document order.
    std::vector<ReadIconC*> Icons() const;
    // Of the owner's icons, the next (previous) message/rfc822 sibling of
    // the part shown in nested that no nested window shows; null for none.
    ReadIconC* NestedNeighbour(ReadWinC* nested, bool forward) const;
    // The popup's icon loses its pointer when the icon goes.
    void IconGone(ReadIconC* icon);

    // A drop of message rows on a pane, clientData the drag context's
    // (valid: Motif's verdict): whether the first dropped message was taken.
    bool AcceptDrop(const void* clientData, bool valid = true);
    static void DragProc(Widget w, XtPointer clientData, XtPointer callData);
    static void DropProc(Widget w, XtPointer clientData, XtPointer callData);
    // The Save Recent and quick-save items (client data: this part).
    static void FolderButtonCB(Widget w, XtPointer clientData, XtPointer callData);
    // A part icon's menu request (callData: the icon, clientData: this).
    static void PostPartMenuCB(void* callData, void* clientData);
    // A double click on a part icon (callData: the icon, clientData: this).
    static void TogglePartCB(void* callData, void* clientData);
    // A nested window's Next and Previous items: the owner's next (previous)
    // message part that no nested window shows, in nested.
    void ShowNestedNeighbour(ReadWinC* nested, bool forward);

    // Commands of the File, Reply and Options menus.
    void Step(MsgStep step);
    void SaveToFolder(const char* name);
    void SaveToSelected();
    void DeleteMsg();
    void DeleteAndClose();
    void ConvertSun();
    // "cryp." for decryption, "auth." for authentication.
    void RunFileCommand(const StringC& commandText, const char* prefix);
    void EditMessage();
    // A message made over file, shown here in the old message's place
    // (only put in its place while the edit is being given up).
    void ShowReplacement(const char* file);
    // The message edited goes from this window: a changed edit is saved
    // into it, dropped or kept in the dead letter, as the user answers;
    // forced, or with nobody to ask, it is kept in the dead letter.
    void GiveUpPartEdit(bool forced);
    static void ExitCB(void* record, void* self);
    // Whether the top part's transfer encoding, or its being an external
    // body, makes the message's body a part tree even without the MIME mark
    // (which a single text part does not keep, external or not).
    static bool MakesPartTree(const MsgPartC* part);

    ReadWinC* window;

    // File menu.
    Widget fileNextPB = nullptr, fileNextUnreadPB = nullptr, fileNextSenderPB = nullptr,
           fileNextSubjectPB = nullptr;
    Widget filePrevPB = nullptr, filePrevUnreadPB = nullptr, filePrevSenderPB = nullptr,
           filePrevSubjectPB = nullptr;
    Widget fileSavePB = nullptr, fileSaveSelPB = nullptr, fileSaveToPB = nullptr,
           fileSaveToFilePB = nullptr;
    Widget fileSavePD = nullptr, fileSaveRecentCB = nullptr, fileSaveRecentPD = nullptr,
           fileSaveQuickCB = nullptr, fileFilterPD = nullptr;
    Widget filePrintPB = nullptr, filePipePB = nullptr, fileMimePB = nullptr,
           fileDecryptPB = nullptr, fileAuthPB = nullptr, fileEditPB = nullptr;
    Widget fileUndeletePB = nullptr, fileDeletePB = nullptr, fileDelClosePB = nullptr,
           fileClosePB = nullptr;
    // Reply and Options menus.
    Widget replyCB = nullptr;
    Widget optHeadTB = nullptr, optWrapTB = nullptr, optViewCB = nullptr;
    Widget viewTB[4] = {nullptr, nullptr, nullptr, nullptr};  // by view type

    // The part popup and the icon it was last posted for.
    Widget mimePU = nullptr;
    Widget mimePUShowPB = nullptr, mimePUHidePB = nullptr, mimePUSavePB = nullptr,
           mimePUPrintPB = nullptr, mimePUFetchPB = nullptr, mimePULabel = nullptr;
    ReadIconC* popupIcon = nullptr;

    // Dialogs made on first use and kept.
    std::unique_ptr<FileChooserWinC> savePartWin;
    std::unique_ptr<LoginWinC> loginWin;
    ReadIconC* noMailcapIcon = nullptr;  // waiting for the no-mailcap answer
    unsigned savePartIcon = 0;           // the serial of the icon being saved
    bool savePartRetrieve = false;       // the user agreed to retrieve it
    std::unique_ptr<SendWinC> partEditWin;
    Widget partEditCloseWin = nullptr;  // what to do with an edit given up
    int partEditAnswer = 0;
    bool givingUpEdit = false;
    std::unique_ptr<VekDialogC> printWin;
    std::unique_ptr<VekDialogC> pipeWin;

    time_t recentTime = 0;
    // The last ShowBody had every text of the message it asked its folder
    // for; a body cut short is never shown as the message's.
    bool bodyRead = true;

    Widget msgTitle = nullptr;
    Widget pushPinTB = nullptr;  // top-level windows only
    Widget msgPanes = nullptr;
    std::unique_ptr<MimeRichTextC> headText;
    std::unique_ptr<MimeRichTextC> bodyText;
    std::unique_ptr<PixmapC> iconPixmap;

    int viewType;

    // Pools: kept for reuse, destroyed only with the window.
    std::vector<std::unique_ptr<LocalTextWinC>> textViewers;
    std::vector<std::unique_ptr<ReadWinC>> nestedWins;

    StringC titleFormat;
    StringC noMessageString;
    QuickMenuC quickMenu;

private:
    void BuildFileMenu();
    void BuildNavigation();
    void BuildSaveMenu();
    void BuildFilterMenu();
    void BuildReplyMenu();
    void BuildOptionsMenu();
    void BuildPartMenu();
    void BuildPane(std::unique_ptr<MimeRichTextC>& pane, const char* name, int rows);
    void RegisterDropSite(MimeRichTextC& pane);
    void ClearViewed(MsgC* message);
    void KillProcesses();
    void AddInlineText(MsgPartC* part);
    void AddAlternative(MsgPartC* part);
    void AddIcon(MsgPartC* part, const StringC& label);
    void AddOutline(MsgPartC* part, const StringC& label);
    void AddUnderlined(const char* text);
    void ShowProgress(const StringC& label);
    void AddText(const CharSpanC& text);
    bool Command(const CharSpanC& name, bool closing);

    std::vector<ReadProcC*> processes;
    ProgressPacerC progressPacer;
};

#endif
