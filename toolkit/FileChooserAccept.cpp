// The file chooser's selection: the names in the selection field, the names
// picked from the file list, and accepting them.
#include "toolkit/FileChooserWinC.h"

#include "shell/XtText.h"
#include "toolkit/FileNameCompleterC.h"

#include <Xm/List.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

// Keeps the chooser's selected names and the text that shows them in step, and hands the completed
// names to the callbacks. Typed text is split into selectedNames; names picked in the file list go
// the other way, into selectedNames and pickedNames and from there into the text. The updating
// flag keeps the second path from setting off the first. Accept completes a copy of the names, and
// OK can be pressed only while there is a name.
static bool IsDelimiter(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The words of the selection text: blanks, tabs and line feeds separate
// them, and a backslash before one of those (or before a backslash) puts
// that character into the word.
static void SplitWords(const char* text, StringListC& words)
{
    StringC word;
    for (const char* p = text; *p; p++) {
        if (*p == '\\' && (IsDelimiter(p[1]) || p[1] == '\\')) {
            word += *++p;
        } else if (IsDelimiter(*p)) {
            if (word.length > 0)
                words.Append(word);
            word.Clear();
        } else {
            word += *p;
        }
    }
    if (word.length > 0)
        words.Append(word);
}

// A name as a word of the selection text, so that reading it back gives
// the same name.
static void AppendWord(StringC& text, const StringC& name)
{
    for (unsigned i = 0; i < name.length; i++) {
        if (IsDelimiter(name.data[i]) || name.data[i] == '\\')
            text += '\\';
        text += name.data[i];
    }
}

void FileChooserWinC::UpdateOk()
{
    XtSetSensitive(okPB, selectedNames.Size() > 0);
}

void FileChooserWinC::ShowSelectedNames()
{
    // While this is set, SelectTextCB and SelectFieldCB return at once; otherwise the text being
    // written would be parsed back into selectedNames. UpdateOk is therefore called here as well.
    updating = true;
    if (singleSelect) {
        const StringC* first = selectedNames.First();
        XmTextFieldSetString(selectTF, XtText(first && first->data ? first->data : ""));
    } else {
        StringC text;
        for (unsigned i = 0; i < selectedNames.Size(); i++) {
            if (i > 0)
                text += '\n';
            AppendWord(text, *selectedNames[i]);
        }
        XmTextSetString(selectText, XtText(text.data ? text.data : ""));
    }
    updating = false;
    UpdateOk();
}

void FileChooserWinC::TakeSelectionText()
{
    selectedNames.RemoveAll();
    // The single field holds one name, so its inner blanks need no backslash and only the ends are
    // trimmed; ShowSelectedNames likewise writes that name without escapes.
    if (singleSelect) {
        char* value = XmTextFieldGetString(selectTF);
        StringC text(value ? value : "");
        XtFree(value);
        text.Trim();
        if (text.length > 0)
            selectedNames.Append(text);
    } else {
        char* value = XmTextGetString(selectText);
        SplitWords(value ? value : "", selectedNames);
        XtFree(value);
    }
    UpdateOk();
}

void FileChooserWinC::TakeFileSelection()
{
    selectedNames.RemoveAll();
    pickedNames.RemoveAll();
    int* positions = nullptr;
    int count = 0;
    if (XmListGetSelectedPos(fileList, &positions, &count)) {
        for (int i = 0; i < count; i++) {
            // Motif counts list positions from 1, and the file list shows filteredNames in order,
            // so position 3 is filteredNames[2].
            if (positions[i] < 1 || positions[i] > static_cast<int>(filteredNames.Size()))
                continue;
            const StringC& name = *filteredNames[static_cast<unsigned>(positions[i] - 1)];
            selectedNames.Append(name);
            pickedNames.Append(name);
        }
        XtFree(reinterpret_cast<char*>(positions));
    }
    ShowSelectedNames();
}

bool FileChooserWinC::CompleteNames(StringListC& names)
{
    FileNameContextC context;
    context.browserShown = browserShown;
    context.imapFieldShown = imapFieldShown;
    context.imapChosen = ImapChosen();
    context.currentDir = currentDir;
    context.defaultDir = defaultDir;
    context.ReadPreferences();
    if (context.imapChosen && !ServerText(context.imapServerText))
        return false;
    return FileNameCompleterC(context).Complete(names, pickedNames);
}

// The callbacks hear only of names that could be completed: with the IMAP
// choice on and no server, they would get names without one.
void FileChooserWinC::Accept()
{
    BusyCursor(true);
    // Completion rewrites its list in place; on a copy, the names as typed survive a failure.
    StringListC names(selectedNames);
    bool complete = CompleteNames(names);
    BusyCursor(false);
    if (!complete)
        return;
    // Set before the callbacks run, so that one which clears it keeps the window open.
    accepted = true;
    CallCallbacks(okCalls, &names);
    if (accepted)
        Hide();
}

void FileChooserWinC::SelectTextCB(Widget, XtPointer self, XtPointer)
{
    auto* win = static_cast<FileChooserWinC*>(self);
    if (!win->updating)
        win->TakeSelectionText();
}

void FileChooserWinC::SelectFieldCB(Widget, XtPointer self, XtPointer)
{
    auto* win = static_cast<FileChooserWinC*>(self);
    if (!win->updating)
        win->TakeSelectionText();
}

void FileChooserWinC::AcceptCB(Widget, XtPointer self, XtPointer)
{
    static_cast<FileChooserWinC*>(self)->Accept();
}

void FileChooserWinC::FileSelectCB(Widget, XtPointer self, XtPointer)
{
    static_cast<FileChooserWinC*>(self)->TakeFileSelection();
}

void FileChooserWinC::FileOpenCB(Widget, XtPointer self, XtPointer callData)
{
    auto* win = static_cast<FileChooserWinC*>(self);
    int position = static_cast<XmListCallbackStruct*>(callData)->item_position;
    if (position < 1 || position > static_cast<int>(win->filteredNames.Size()))
        return;
    // The name belongs to filteredNames, so it outlives the emptying of the two lists below.
    const StringC& name = *win->filteredNames[static_cast<unsigned>(position - 1)];
    win->selectedNames.RemoveAll();
    win->pickedNames.RemoveAll();
    win->selectedNames.Append(name);
    win->pickedNames.Append(name);
    win->ShowSelectedNames();
    if (win->acceptDoubleClick)
        win->Accept();
}

void FileChooserWinC::ClearCB(Widget, XtPointer self, XtPointer)
{
    auto* win = static_cast<FileChooserWinC*>(self);
    // Here updating stays unset, so SelectTextCB or SelectFieldCB, when called for the change,
    // empties selectedNames and turns OK off.
    if (win->singleSelect)
        XmTextFieldSetString(win->selectTF, XtText(""));
    else
        XmTextSetString(win->selectText, XtText(""));
}
