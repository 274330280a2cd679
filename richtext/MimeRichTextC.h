// The styled-text pane: a document of text lines and runs (RichDocC) laid
// out into soft lines and drawn into a Motif drawing area, with its
// resources, key bindings, cursor and scroll bars.
//
// The handle holds one pointer to the private record.  Built under any
// parent the widget is an outer form holding "richHighlightForm" ›
// "richTextFrame" › "richTextArea" and the bars "richTextHSB" and
// "richTextVSB".  Built under a caller's XmScrolledWindow it is only the
// drawing area: the caller's arguments then serve only for "rows" and
// "columns", focus handling has no highlight form to colour, and the area
// is never made taller than 32,767 pixels (X's window limit), so a longer
// document is shown only in part in that mode.
//
// Before the first exposure nothing is laid out or drawn: operations that
// would reformat, scroll or highlight only mark a change pending.
#ifndef QRV_RICHTEXT_MIMERICHTEXTC_H
#define QRV_RICHTEXT_MIMERICHTEXTC_H

#include "foundation/CallbackEntryC.h"
#include "richtext/DocumentForms.h"
#include "richtext/RichScreenHostC.h"
#include "richtext/RichScreenP.h"
#include "richtext/RichSearchTargetC.h"
#include "richtext/ScreenPosC.h"

#include <X11/Intrinsic.h>

#include <memory>

class TextMeasureC;

class MimeRichTextC final : public RichScreenHostC, public RichSearchTargetC {
public:
    MimeRichTextC(Widget parent, const char* name, ArgList args = nullptr, Cardinal argCount = 0);
    ~MimeRichTextC();
    MimeRichTextC(const MimeRichTextC&) = delete;
    MimeRichTextC& operator=(const MimeRichTextC&) = delete;

    RichScreenP* priv;

    // The handle whose drawing area is w, or null: the actions' lookup
    // (a registry of live widgets, never a widget's user data).
    static MimeRichTextC* FromArea(Widget w);

    // Settings.
    void SetFont(const char* name);
    void SetFixedFont(const char* name);
    void SetForceFixed(bool on);
    void SetBackground(Pixel p);
    void SetForeground(Pixel p);
    void SetTextType(RichTextType type);
    void SetEditable(bool on);
    void SetResizeWidth(bool on);
    void SetUnquoteFrom(bool on) { priv->unquoteFrom = on; }
    void SetExcerptPrefix(const CharSpanC& prefix);
    void SetSize(int rows, int columns, Widget w = nullptr);
    void SetSensitive(bool on);
    void SetEmacsMode(bool on);
    void SetDeleteMeansBackspace(bool on);
    // Keys the owner binds to actions of its own (a translation table),
    // kept above the built-in bindings whichever of them is in force and
    // below the user's own translations.
    void SetOwnerBindings(const char* table);
    void SetWebBrowserCommand(const char* command) { priv->webBrowserCommand = command; }
    void SetCharset(const StringC& name);
    // "iso-8859-1" is known as "iso8859-1".
    static StringC NormalizeCharsetName(const StringC& name);

    Widget MainWidget() const;
    Widget TextArea() const { return priv->area; }
    Drawable GetDrawable() const;
    Pixel Background() const { return priv->background; }
    Pixel Foreground() const { return priv->foreground; }
    bool IsEditable() const { return priv->editable; }
    RichGraphicListC& Graphics() { return priv->graphics; }
    const StringC& Charset() const { return priv->CharsetName(priv->charsetIndex); }
    int MarginWidth() const { return priv->marginWidth; }
    int MarginHeight() const { return priv->marginHeight; }
    int RowCount();
    int ColumnCount();

    void AddCursorMoveCallback(CallbackFn fn, void* data);
    void RemoveCursorMoveCallback(CallbackFn fn, void* data);
    void AddTextChangeCallback(CallbackFn fn, void* data);
    void RemoveTextChangeCallback(CallbackFn fn, void* data);
    void AddLinkCallback(CallbackFn fn, void* data);
    void RemoveLinkCallback(CallbackFn fn, void* data);
    void TextChanged() override;

    // Document.
    void Clear() { priv->Clear(); }
    void SetString(const CharSpanC& text) { ReplaceText(*priv, text); }
    void AddString(const CharSpanC& text) { AppendText(*priv, text); }
    // Each reads one form whatever the text type, so that a window can
    // mix forms in one document; html is read as plain text.
    void AddPlainString(const CharSpanC& text) { AppendText(*priv, text, RichTextType::Plain); }
    void AddEnrichedString(const CharSpanC& text)
    {
        AppendText(*priv, text, RichTextType::Enriched);
    }
    void AddRichtextString(const CharSpanC& text)
    {
        AppendText(*priv, text, RichTextType::Richtext);
    }
    void AddHtmlString(const CharSpanC& text) { AppendText(*priv, text, RichTextType::Html); }
    void GetString(StringC& out, RichForm form = RichForm::Enriched, int width = 0);
    void ResetPieces();
    // True with a text piece appended; false with *graphic set for a
    // graphic, false with it null at the end.
    bool NextPiece(StringC& out, RichForm form, RichGraphicC** graphic, int width = 0);

    // Layout.
    void FormatScreen();
    void ReformatLines(TextLineC* first, TextLineC* last, bool forceRelayout = false);
    void ReformatLine(TextLineC* line, bool forceRelayout = false)
    {
        ReformatLines(line, line, forceRelayout);
    }
    void FormatLine(TextLineC* line) override;
    void PlaceLines(TextLineC* from);
    void JustifySoftLine(SoftLineC* line);
    void JustifyAll();
    // JustifyAll after the text or document width changed.
    void JustifyWidthBound();
    void GrowPixmap();

    // Drawing, cursor and exposure.
    void DrawScreen(int x, int y, int width, int height);
    void DrawScreen();
    void DrawSoftLine(SoftLineC* line, bool clear);
    void DrawSoftLines(SoftLineC* first, SoftLineC* last);
    // The bracket around every change of text, cursor or selection; it
    // nests.  The outermost begin hides the cursor; the outermost end shows
    // it again, takes the style at the cursor as the input style (calling
    // the cursor-move callbacks when it differs) and moves the input
    // method's spot when the cursor moved.
    void BeginCursorChange();
    void EndCursorChange();
    void ScrollToCursor();
    void ScrollToPos(const ScreenPosC& pos);
    void Refresh() override;
    void Defer(bool on) { priv->Defer(on); }
    void SetAreaSize(int width, int height, Widget w = nullptr);
    RichGraphicC* GraphicAt(int x, int y);
    // Where the input method's spot goes: the cursor's x on its baseline,
    // in window coordinates.
    XPoint CursorSpot();

    // The find dialog's view of the pane.
    const RichDocC& SearchedDocument() const override { return *priv; }
    Widget SearchedWidget() const override { return MainWidget(); }
    void ShowMatch(const TextPosC& begin, const TextPosC& end, bool cursorAtBegin) override;

    // Selection highlight.
    void SetSelection(const TextPosC& first, const TextPosC& last);
    void ToggleRange(TextPosC a, TextPosC b);
    void ToggleSelection();

    // Selection ownership, clipboard and paste.
    void OwnSelection();
    static Boolean ConvertSelection(Widget w, Atom* selection, Atom* target, Atom* type,
                                    XtPointer* value, unsigned long* length, int* format);
    static void LoseSelection(Widget w, Atom* selection);
    static void ReceiveTargets(Widget w, XtPointer client, Atom* selection, Atom* type,
                               XtPointer value, unsigned long* length, int* format);
    static void ReceivePaste(Widget w, XtPointer client, Atom* selection, Atom* type,
                             XtPointer value, unsigned long* length, int* format);
    void Paste(XEvent* event);
    void InsertPaste(const CharSpanC& text, RichForm form, const XEvent* event);
    void InsertString(const CharSpanC& text);
    static Atom EnrichedAtom(Display* d);
    static Atom Utf8Atom(Display* d);

    // Pointer and keyboard selection (x, y in area pixels unless named
    // document coordinates).
    TextPosC PosAtPoint(int x, int y);
    void MoveCursorToPoint(int x, int y);
    void MoveCursorToGraphic(RichGraphicC* graphic, int side);
    TextPosC WordStart(const TextPosC& pos);
    TextPosC WordEnd(const TextPosC& pos);
    void ExtendSelectionTo(int docX, int docY, bool scroll);
    void SelectBegin(XEvent* event);
    void SelectMotion(XEvent* event);
    void SelectExtend(XEvent* event);
    void SelectEnd(Widget w, XEvent* event);
    static void ClickTimeout(XtPointer client, XtIntervalId* id);
    static void AutoScrollTimeout(XtPointer client, XtIntervalId* id);
    void RemoveSelectionTimers();
    // Editing: motion, deletion, the one-level undo and typing.
    enum class Motion {
        LeftChar,
        RightChar,
        LeftWord,
        RightWord,
        LineBeg,
        LineEnd,
        UpLine,
        DownLine,
        FileBeg,
        FileEnd
    };
    // One character or word left or right of from, skipping places that
    // are not displayed; false when there is nowhere to go.
    bool PrevCharPos(const TextPosC& from, TextPosC& out);
    bool NextCharPos(const TextPosC& from, TextPosC& out);
    bool PrevWordPos(const TextPosC& from, TextPosC& out);
    bool NextWordPos(const TextPosC& from, TextPosC& out);
    void KeySelect(KeyTarget target, XEvent* event);
    void FollowUrl(XEvent* event);
    // The selection, paste and pointer actions.
    static void RegisterSelectionActions(XtAppContext app);
    // Where the motion takes the cursor; false when nowhere.
    bool MotionTarget(Motion m, TextPosC& out);
    void MoveCursor(Motion m);
    // Whether the cursor stands where a line of the text begins (a line
    // the text breaks, not one the window wraps).
    bool CursorAtLineStart() const;
    // The range between the cursor and the motion's target.
    void DeleteMotion(Motion m);
    void DeleteRange(TextPosC a, TextPosC b);
    void DeleteSelection();
    // True when it removed text (the clipboard then holds it).
    bool CutSelection();
    // delete-selection: a cut that removed text gives the clipboard back
    // what it held before the selection copied itself there.
    void DeleteSelectionKeepingClipboard();
    // Takes back the clipboard's last item when this widget copied it.
    void UndoClipboardCopy();
    void NormalizeLine(TextLineC* line);
    void Undo();
    // Typed text at the cursor, as insert-self does after the lookup.
    void TypeText(const CharSpanC& text, bool shift = false);
    void InsertSelf(XKeyEvent* event);
    static void AddEditActions(XtAppContext app);

    // Styles, colours, indents and paragraph formats: on the selection,
    // else at the cursor.  Codes as the style actions use them.
    void ChangeStyle(char code);
    void ChangeCharset(const StringC& name);
    void ChangeColor(const StringC& name);
    void ChangeJustify(char code);
    void ChangeMargin(char code);
    void TrimSelection();

    // Graphics in the text: at the cursor, taken out for Undo to bring
    // back, and redrawn after a change of look (or of size).
    void InsertGraphic(RichGraphicC* graphic);
    void RemoveGraphic(RichGraphicC* graphic);
    // Whether the text itself holds the graphic (the graphics list also
    // holds those kept for Undo).
    bool TextHoldsGraphic(RichGraphicC* graphic);
    void RedrawGraphic(RichGraphicC* graphic, bool sizeChanged);

    // The scroll actions move the vertical bar only; the cursor stays.
    enum class ScrollStep { UpLine, UpPage, DownLine, DownPage, Top, Bottom };
    void ScrollBy(ScrollStep step);
    void ScrollTop() { ScrollBy(ScrollStep::Top); }

    // Geometry.
    SoftLineC* SoftLineAt(int y);
    SoftLineC* FirstVisible(int y);

    // Expose and resize entry points (Xt callbacks and handlers).
    static void HandleExpose(Widget w, XtPointer client, XtPointer call);
    static void HandleFormResize(Widget w, XtPointer client, XEvent* event, Boolean* more);
    static void HandleClipResize(Widget w, XtPointer client, XEvent* event, Boolean* more);
    static void FocusHandler(Widget w, XtPointer client, XEvent* event, Boolean* more);
    static void HandleScroll(Widget w, XtPointer client, XtPointer call);

    // Bindings.
    void InstallTranslations();
    static void RegisterActions(XtAppContext app);
    // Applies a list of character classes to the shared table.
    static void ParseCharClass(const char* classes);
    static int CharClass(unsigned char c);
    static void ResetCharClasses();

    void ToggleCursor();
    void BlinkCursor();
    void StartBlinking();

private:
    void BuildTree(Widget parent, const char* name, ArgList args, Cardinal count);
    void BuildBars();
    void ReadResources(ArgList args, Cardinal count);
    void ReadColors();
    void ReadTextResources();
    void SetupCharset(const StringC& resource);
    void SizeArea();
    void InstallFocusHandler();
    void FirstExpose();
    void SetupGc();
    void SetupOwnBars();
    void RegisterInputMethod();
    void SetInputFont();

    // The layout breaks into soft lines only the document's first lines,
    // through what is shown; every other line is only measured until the
    // soft-line chain (priv->softLines) asks for it.
    void LayOutThrough(TextLineC* line) override;
    struct LayoutC;
    void FormatRuns(LayoutC& lay);
    void FormatTextRun(LayoutC& lay, TextRunC* run, int index);
    int TabWidth(LayoutC& lay, RichFontC* font);
    void FormatGraphicRun(LayoutC& lay, TextRunC* run, int index);
    void NewSoftLine(LayoutC& lay, TextRunC* run);
    void MeasureSoftLine(SoftLineC* sl);
    // The font of the style measured last, within one layout pass.
    struct MeasuredStyleC {
        const TextStateC* state = nullptr;
        RichFontC* font = nullptr;
        const TextMeasureC* table = nullptr;
    };
    // The line's height and width as FormatLine would give them, leaving
    // it without soft lines.
    void MeasureLine(TextLineC* line, MeasuredStyleC& measured);
    // The same without building the soft line, for a line of one text run
    // without tabs that fits the width; false (nothing set) for any other.
    bool MeasureSimpleLine(TextLineC* line, MeasuredStyleC& measured);
    void SettleHeight(const TextStateC& state, int& height, int& descent);
    int NeededWidth(const TextStateC& state, int width);
    int AvailableWidth(int excerpt, int left, int right);
    void PlaceLine(TextLineC* line);
    void LinkLineSoftLines(TextLineC* line);
    // True when laying out at the current text width would give the same
    // soft lines as the layout there is.
    bool WrapsTheSame();
    void UpdateVerticalBar();
    void SetVerticalBarValues();
    void UpdateHorizontalBar();
    void SetBarValues(Widget bar, int max, int slider, int value, int page, int increment);
    void ClearBelow(int oldHeight);
    void SyncScrolledArea();

    void DrawPiece(SoftRunC* piece, int baseline, Font& curFont, Pixel& curColor);
    void DrawPieceText(SoftRunC* piece, int baseline);
    void DrawText(const RichFontC& font, int x, int y, const CharSpanC& text);
    void DrawPrefixes(SoftLineC* sl, int baseline);
    Pixel PieceColor(const TextStateC& state);
    void CopyToWindow(int x, int y, int width, int height);
    void InvertRange(TextPosC a, TextPosC b, int bandTop, int bandBottom);
    void FillRect(Drawable d, int x, int y, int w, int h);
    void MoveSpot();
    void ClickSelection(const XButtonEvent& b, TextPosC& first, TextPosC& last);

    // One style operation: what a run must have to be left alone, and
    // the change made to one run.
    struct StyleChangeC {
        enum class Kind { Style, Color, Margin, Justify };
        Kind kind;
        char code;
        bool none = false;
        unsigned long pixel = 0;
        bool Has(const TextStateC& s) const;
        bool Trims() const;
        void Apply(TextStateC& s) const;
    };
    void TrimRange(const StyleChangeC& change, TextPosC& start, TextPosC& finish);
    void SplitAtRange();
    void ApplyToRange(const StyleChangeC& change);
    void ChangeSelection(const StyleChangeC& change);
    void ChangeAtCursor(const StyleChangeC& change);
    void FinishStyleChange();
    bool RefuseReadOnly();

    static void BlinkTimeout(XtPointer client, XtIntervalId* id);
    void RemoveBlinkTimer();
};

#endif
