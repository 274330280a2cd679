// The composition window tests' fixture: the application object with the
// program's own labels, a private HOME, TMPDIR and MIMETYPES, questions answered OK,
// and composition windows and messages of their own files that live until
// the test ends.
#ifndef QRV_TESTS_SUPPORT_SENDWINFIXTURE_H
#define QRV_TESTS_SUPPORT_SENDWINFIXTURE_H

// Before X's headers, whose None the test framework and the message
// layer would see.
#include <gtest/gtest.h>

#include "mailstore/FileMsgC.h"

#include "shell/ModalQuery.h"
#include "prefs/ConfirmPrefC.h"
#include "prefs/GeneralPrefC.h"
#include "prefs/MailPrefC.h"
#include "prefs/ReplyPrefC.h"
#include "prefs/SendPrefC.h"
#include "richtext/MimeRichTextC.h"
#include "tests/support/AppDefaults.h"
#include "tests/support/DialogTestApp.h"
#include "tests/support/TempDirTest.h"
#include "windows/SendWinC.h"
#include "windows/SendWinP.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

inline int AnswerOk(Widget, void*)
{
    return QUERY_OK;
}

inline std::string Text(MimeRichTextC* field, RichForm form = RichForm::Plain)
{
    StringC text;
    field->GetString(text, form);
    return text.data ? std::string(text.data, text.length) : std::string();
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class SendWinTest : public TempDirTest {
protected:
    SendWinTest() : TempDirTest("sendwin") {}

    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        oldTmp = tmp ? tmp : "";
        TempDirTest::SetUp();
        setenv("HOME", dir.c_str(), 1);
        setenv("TMPDIR", dir.c_str(), 1);
        // The types of attached files come from the private home's table
        // alone, never from the machine's /etc/mime.types.
        setenv("MIMETYPES", Path(".mime.types").c_str(), 1);
        // The program's bitmaps, found as installed ones: the edit frames
        // are loaded once per process, for whichever case comes first.
        setenv("XBMLANGPATH", QRV_BITMAPS_PATH, 1);
        StartApp({}, AppDefaultLines(), dir);
        // Records of the case's own, read afresh: what a case sets in them
        // goes with it.  The general record comes first, as the others read it.
        records.push_back(std::make_unique<GeneralPrefC>());
        records.push_back(std::make_unique<MailPrefC>());
        records.push_back(std::make_unique<SendPrefC>());
        records.push_back(std::make_unique<ReplyPrefC>());
        records.push_back(std::make_unique<ConfirmPrefC>());
        SetQueryResponder(AnswerOk, nullptr);
        MailPrefs().saveOnInterrupt = false;
        SendPrefs().composeAutoSave = false;
    }
    void TearDown() override
    {
        windows.clear();
        while (!records.empty())
            records.pop_back();
        SetQueryResponder(nullptr, nullptr);
        unsetenv("MIMETYPES");
        TempDirTest::TearDown();
        // The next test's directory goes where this one's did.
        if (oldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp.c_str(), 1);
    }

    SendWinC* NewWindow(SendKind kind = SendKind::New)
    {
        windows.push_back(std::make_unique<SendWinC>("sendWin", vekApp->AppShell(), kind));
        return windows.back().get();
    }

    // A message of its own file.
    FileMsgC* Message(const std::string& name, const std::string& text)
    {
        messages.push_back(std::make_unique<FileMsgC>(Write(name, text).c_str(), 0, -1, false));
        return messages.back().get();
    }

    static MimeRichTextC* Field(SendWinC* w, HeaderRow row) { return w->Private()->Field(row); }

    std::vector<std::unique_ptr<FileMsgC>> messages;
    std::vector<std::unique_ptr<SendWinC>> windows;
    std::vector<std::unique_ptr<PrefC>> records;  // newest last
    std::string oldTmp;
};

#endif
