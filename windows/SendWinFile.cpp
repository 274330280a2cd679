// The composition window's save and load commands: a file chooser each,
// made on first use and kept by the window.
#include "windows/SendWinP.h"

#include "compose/CompositionSaver.h"
#include "foundation/StringListC.h"
#include "shell/ModalQuery.h"
#include "prefs/ConfirmPrefC.h"
#include "toolkit/FileChooserWinC.h"
#include "windows/SendSettingsSync.h"
#include "windows/SendWinC.h"
#include "windows/SendWinHostC.h"

#include <Xm/MessageB.h>

namespace {

std::unique_ptr<FileChooserWinC> MakeChooser(SendWinC* window, const char* name, CallbackFn ok,
                                             SendWinP* self)
{
    window->BusyCursor(true);
    auto chooser = std::make_unique<FileChooserWinC>(window->Shell(), name);
    chooser->SingleSelect(true);
    chooser->ShowFilesInFileList(true);
    chooser->ShowDirsInFileList(false);
    chooser->SetDirectory(".");
    chooser->HideImapField();
    chooser->ShowList();
    chooser->AddOkCallback(ok, self);
    window->BusyCursor(false);
    return chooser;
}

const StringC* FirstName(void* names)
{
    auto* list = static_cast<StringListC*>(names);
    return list && list->count ? (*list)[0] : nullptr;
}

// The chooser stays up when the save fails, so the user can try another name.
void SaveOkCB(void* names, void* self)
{
    auto* p = static_cast<SendWinP*>(self);
    const StringC* name = FirstName(names);
    if (!name)
        return;
    SyncSendSettings();
    if (!CheckSaveTarget(name->data, *p->host))
        return;
    if (!p->SaveComposition(name->data, SaveMode::Named)) {
        p->saveChooser->SetAccepted(false);
        return;
    }
    p->window->Message((StringC("Composition saved to ") + *name).data);
}

void LoadOkCB(void* names, void* self)
{
    auto* p = static_cast<SendWinP*>(self);
    const StringC* name = FirstName(names);
    if (!name)
        return;
    if (!p->ClearBeforeLoad()) {
        p->loadChooser->SetAccepted(false);
        return;
    }
    p->window->LoadFile(name->data);
}

}  // namespace

void SendWinP::ShowSaveChooser()
{
    if (!saveChooser)
        saveChooser = MakeChooser(window, "saveCompositionWin", SaveOkCB, this);
    saveChooser->Show(window->Shell());
}

void SendWinP::ShowLoadChooser()
{
    if (!ClearBeforeLoad())
        return;
    if (!loadChooser)
        loadChooser = MakeChooser(window, "loadCompositionWin", LoadOkCB, this);
    loadChooser->Show(window->Shell());
}

// Under confirmClearSend a window that holds text is cleared only when the
// user says so, and the loaded text never mixes with the old: the clear
// question is asked, and waited for, before the chooser comes up and again
// when the name is chosen if the window took text in the meantime.
bool SendWinP::ClearBeforeLoad()
{
    if (!ConfirmPrefs().confirmClearSend || window->IsEmpty())
        return true;
    Clear();
    if (clearWin) {
        if (!clearAnswerHooked) {
            XtAddCallback(clearWin, XmNokCallback, QueryAnswerCB, &clearAnswer);
            XtAddCallback(clearWin, XmNcancelCallback, QueryAnswerCB, &clearAnswer);
            clearAnswerHooked = true;
        }
        // An answer given without the button (the window manager's close
        // aside) clears here as the button would.
        if (QueryLoop(clearWin, &clearAnswer) == QUERY_OK && !window->IsEmpty())
            DoClear();
    }
    return window->IsEmpty();
}

void SendWinP::SaveCB(Widget, XtPointer self, XtPointer)
{
    static_cast<SendWinP*>(self)->ShowSaveChooser();
}

void SendWinP::LoadCB(Widget, XtPointer self, XtPointer)
{
    static_cast<SendWinP*>(self)->ShowLoadChooser();
}
