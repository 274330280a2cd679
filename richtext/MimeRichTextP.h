// The private record of a rich-text widget as far as the document goes:
// the settings the readers and writers obey, the document with its
// tracked positions, the reading state, the fonts, and the operations of
// the widget that need no screen (what the readers call, styling commands,
// graphics).  DocumentForms.h reads text into it and writes it out in
// each form.  Everything that needs the display goes
// through the environment (RichTextEnvC); a record without one behaves as
// a widget that is never shown.
#ifndef QRV_RICHTEXT_MIMERICHTEXTP_H
#define QRV_RICHTEXT_MIMERICHTEXTP_H

#include "foundation/StringListC.h"
#include "richtext/RichDocC.h"
#include "richtext/RichFontC.h"
#include "richtext/RichTextEnvC.h"
#include "richtext/RichTextTypes.h"

#include <memory>

class MimeRichTextP : public RichDocC {
public:
    RichTextEnvC* env;

    // Settings (kept by the widget's setters).
    bool editable = true;
    bool singleLine = false;
    bool unquoteFrom = false;
    bool forceFixed = false;
    bool writeExcerpts = true;
    RichTextType textType = RichTextType::Plain;
    StringC excerptPrefix;
    // At most 10 names; entry 0 is the widget's own character set.
    StringListC charsets;
    int charsetIndex = 0;
    RichFontC font;
    RichFontC fixedFont;
    unsigned char deferCount = 0;
    bool changePending = false;

    // Reading state: where the readers append.
    TextLineC* currentLine = nullptr;
    TextRunC* currentRun = nullptr;
    // Keeps its buffer while reading: it takes one line or stretch after
    // another.
    StringC pending;
    bool pendingEndedInWhite = true;
    // A closing paragraph command ended the line: the break is made when
    // text follows, so closings at the end of a text add no empty line.
    bool breakPending = false;

    // Where the cursor was when the current cursor change began.
    TextPosC previousCursor;
    int desiredX = 0;
    TextStateC inputStyle;
    bool hasSelection = false;
    TextPosC piecePosition;
    bool morePieces = true;

    // env null: the never-shown defaults.  The document starts as one
    // empty line; the own character set is "us-ascii" until set.
    explicit MimeRichTextP(RichTextEnvC* environment = nullptr);
    ~MimeRichTextP() override;

    void SetOwnCharset(const StringC& name);

    // Redraw deferral: nests; the last end refreshes once and reports the
    // change when one is pending.
    void Defer(bool on);
    // Marks a change; refreshes and reports it unless deferred.
    void Changed();

    void Clear();
    void EmptyDocument();
    void LineBreak();
    bool CanUndo() const { return firstDeleted != nullptr; }
    bool AtLineStart() const;
    StringC TextStateString() const;

    // The font to draw a style with.
    RichFontC* FontFor(const TextStateC& state);
    // 1 to 9 for a known character set other than the own one, else 0;
    // never adds a name.
    int CharsetIndex(const StringC& name) const;
    // The readers' lookup: adds a new name while fewer than 10 are known;
    // 0 for the own character set or when the list is full.
    int FindOrAddCharset(const CharSpanC& name);
    const StringC& CharsetName(int index) const;

    // What the readers call (DocumentForms.h picks a reader).  Applies one formatting command to
    // the current run; false when name is no command.
    bool ProcessCommand(const CharSpanC& name, bool closing);
    // x-color and x-link with their parameter.
    void ApplyParamCommand(const CharSpanC& name, const StringC& param);
    // Moves the pending text into the current run, URLs in runs of their
    // own when the widget is not editable.
    void Flush();
    // Makes sure there is a current run and that it is a text run.
    void PrepareCurrentRun();

    void AddGraphic(RichGraphicC* graphic);

protected:
    void FormatLine(TextLineC* line) override;

private:
    std::unique_ptr<RichTextEnvC> ownEnv;
    bool flushing = false;
    RecentStylesC readStyles;

    void AppendToCurrent(const CharSpanC& text);
    void InsertCurrentRun(TextRunC* run);
    void StartRunIfText();
    void SplitUrls(const CharSpanC& text);
};

#endif
