// The text viewer: a small dialog that shows the decoded text of one body
// part outside its reading window.  Each reading window keeps a pool of
// them and reuses one that is not shown.
#ifndef QRV_WINDOWS_LOCALTEXTWINC_H
#define QRV_WINDOWS_LOCALTEXTWINC_H

#include "foundation/CharSpanC.h"
#include "shell/VekDialogC.h"

#include <memory>

class MimeRichTextC;

class LocalTextWinC : public VekDialogC {
public:
    // The dialog "localTextWin" over parent, hidden, its text sized and
    // wrapped by the reading preferences.
    explicit LocalTextWinC(Widget parent);
    ~LocalTextWinC() override;

    void SetTitle(const char* text);
    // Plain text is shown in the fixed font; rich and enriched text in the
    // fonts their commands ask for.  Each replaces the whole text and
    // scrolls to the top.
    void SetPlainText(const CharSpanC& text);
    void SetRichText(const CharSpanC& text);
    void SetEnrichedText(const CharSpanC& text);
    // Whether ">From " at the start of a line of text set afterwards shows
    // as "From ".
    void SetUnquoteFrom(bool on);
    void SetSize(int rows, int columns);
    // On: lines break at the visible width; off: the area grows with the
    // longest line.
    void SetWrap(bool on);

    MimeRichTextC* RichText() const { return richText.get(); }

private:
    std::unique_ptr<MimeRichTextC> richText;
};

#endif
