// What the composition code asks of a composition window: its questions,
// status line, alias expansion, the overwrite question, its sensitivity
// and busy cursor, and the working box that waits for a child.
#ifndef QRV_WINDOWS_SENDWINHOSTC_H
#define QRV_WINDOWS_SENDWINHOSTC_H

#include "compose/SendHostC.h"

#include <functional>

class MimeRichTextC;
class VekShellC;

class SendWinHostC : public SendHostC {
public:
    // subject gives the window's Subject field as it is at the time.
    SendWinHostC(VekShellC* owner, std::function<MimeRichTextC*()> subject)
        : window(owner), subjectField(std::move(subject))
    {
    }
    Answer AskPlain() override;
    Answer AskPlainText() override;
    Answer Ask8Bit() override;
    Answer AskSplit() override;
    bool ConfirmAddress(const char* address) override;
    void ShowStatus(const char* text) override;
    void MarkSubjectInvalid() override;
    StringC ExpandAliases(const CharSpanC& text, int depth, bool honourHidden) override;
    bool AskOverwrite(const char* name) override;
    void SetSensitive(bool on) override;
    void SetBusy(bool on) override;
    // The application's working box over the window, its scale hidden.
    bool WaitWorking(const char* message, bool (*finished)(void*), void* data) override;

private:
    VekShellC* window;
    std::function<MimeRichTextC*()> subjectField;
};

#endif
