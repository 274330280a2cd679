// The reply preferences dialog "replyPrefWin": leaving oneself out of
// replies, numbered reply subjects, stripped address comments, the quote
// prefix, the three text/enriched template lines (attribution, start and
// end of a forwarded message) and the header lines a forward keeps.  It is
// loaded from the record every time it is shown, so Done drops edits.
#ifndef QRV_PREFDIALOGS_REPLYPREFWINC_H
#define QRV_PREFDIALOGS_REPLYPREFWINC_H

#include "prefdialogs/PrefWinC.h"

#include <memory>

class MimeRichTextC;
class ReplyPrefC;
class RowColC;

class ReplyPrefWinC : public PrefWinC {
public:
    ReplyPrefWinC(Widget parent, ReplyPrefC& record);
    ~ReplyPrefWinC() override;

    // Over the widget the dialog was made over.
    void Show() override;
    // Loads every widget from the record and shows the dialog over w.
    void Show(Widget w);
    // Nothing is refused; always true.
    bool Apply() override;

    Widget RemoveMeToggle() const { return removeMeTB; }
    Widget NumberToggle() const { return numberTB; }
    Widget StripToggle() const { return stripTB; }
    Widget IndentField() const { return indentTF; }
    MimeRichTextC& AttribText() const { return *attribText; }
    MimeRichTextC& BeginForwardText() const { return *begForwardText; }
    MimeRichTextC& EndForwardText() const { return *endForwardText; }
    Widget ForwardAllToggle() const { return forwardAllTB; }
    Widget ForwardDispToggle() const { return forwardDispTB; }
    Widget ForwardNoneToggle() const { return forwardNoneTB; }

private:
    void BuildChecks();
    void BuildFields();
    std::unique_ptr<MimeRichTextC> TemplateRow(const char* label, const char* text);
    void BuildForwardRow();
    static void PoppedUpCB(void* shell, void* self);

    ReplyPrefC& record;
    std::unique_ptr<RowColC> checkRC;
    std::unique_ptr<RowColC> fieldRC;
    Widget removeMeTB = nullptr;
    Widget numberTB = nullptr;
    Widget stripTB = nullptr;
    Widget indentTF = nullptr;
    std::unique_ptr<MimeRichTextC> attribText;
    std::unique_ptr<MimeRichTextC> begForwardText;
    std::unique_ptr<MimeRichTextC> endForwardText;
    Widget forwardAllTB = nullptr;
    Widget forwardDispTB = nullptr;
    Widget forwardNoneTB = nullptr;
};

#endif
