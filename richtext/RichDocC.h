// The document of a rich-text widget: the chain of text lines, the range
// kept for Undo, the embedded graphics and the four tracked positions
// (cursor, selection begin, selection end, undo position), with the
// primitives that split, join, move and delete lines and runs.
//
// Every primitive keeps each tracked position on the same character.  Where
// content is inserted, a position exactly at the insertion point stays
// before the new content, except the cursor, which moves after it.  Where a
// character a position pointed at is removed, the position goes to where
// the removed stretch was (the start of the next line when a whole line
// goes, else the end of the previous one; nowhere when no line is left).
#ifndef QRV_RICHTEXT_RICHDOCC_H
#define QRV_RICHTEXT_RICHDOCC_H

#include "richtext/RichGraphicListC.h"
#include "richtext/LineIndexC.h"
#include "richtext/RichGraphicOwnerC.h"
#include "richtext/TextLineC.h"
#include "richtext/TextPosC.h"
#include "richtext/TextRunC.h"
#include "shell/LineWidthsC.h"

class RichDocC : public RichGraphicOwnerC {
public:
    TextLineC* firstLine = nullptr;
    TextLineC* lastLine = nullptr;
    // The one range kept for Undo: a chain of detached lines.
    TextLineC* firstDeleted = nullptr;
    TextLineC* lastDeleted = nullptr;
    RichGraphicListC graphics;
    // Where the readers put the text they read.
    TextStoreC store;

    TextPosC cursor;
    TextPosC selectionBegin;
    TextPosC selectionEnd;
    TextPosC undoPosition;
    static constexpr int trackedCount = 4;

    RichDocC() = default;
    RichDocC(const RichDocC&) = delete;
    RichDocC& operator=(const RichDocC&) = delete;
    virtual ~RichDocC();

    // A graphic being destroyed leaves the graphics list, and a run of the
    // Undo chain that held it becomes empty text, so that neither Undo nor
    // the chain's end reaches it again.
    void ForgetGraphic(RichGraphicC* graphic) override;

    // The tracked positions, the cursor first.
    TextPosC& Tracked(int i);

    // Line list.  LinkLineAfter with after null makes the line the first.
    void LinkLineAfter(TextLineC* line, TextLineC* after);
    // A batch of lines put in one after the other (a paste) goes into the
    // line index at once: while a batch is open, a linked line takes its
    // number from the line before it, and the lines behind it keep theirs
    // until it closes.  Until then only lines up to the last one linked may
    // be compared by position.
    void OpenLineBatch();
    void CloseLineBatch();
    void UnlinkLines(TextLineC* first, TextLineC* last);
    // The document's lines in order, for finding one by position.
    const LineIndexC& Lines() const { return lineIndex; }
    // Unlinks the line when it is in the document, moves the positions on
    // it and destroys it.
    void DeleteLine(TextLineC* line);
    // Destroys every line and every kept deleted line; positions nowhere.
    void DestroyLines();
    // The layout gives a line its width through this, so that the widest
    // line of the document is known without looking at the others.
    void SetLineWidth(TextLineC* line, int width);
    int WidestLine() const { return static_cast<int>(lineWidths.Widest()); }

    // Runs.  AddRun with index -1 appends; it adjusts nothing (for lists
    // outside the document).
    static void AddRun(TextRunListC& list, TextRunC* run, int index);
    // Inserts run after `after` (appends when after is not in the line) and
    // moves the positions behind it; returns the run's index.
    int InsertRunAfter(TextLineC* line, TextRunC* run, TextRunC* after);
    static bool HasNoContent(const TextRunListC& list);

    // Split and join primitives (positions adjusted as the header says).
    TextPosC SplitRun(const TextPosC& at);
    TextPosC InsertEmptyRun(RunKind kind, bool after, const TextPosC& at);
    // Puts text into a text run at the offset; positions later in the run
    // move with their characters.
    void InsertChars(const TextPosC& at, const CharSpanC& chars);
    void DeleteChars(const TextPosC& at, int count);
    void CutChars(const TextPosC& at, int count, TextRunListC& dest, int index);
    void DeleteRun(const TextPosC& at);
    void MoveRun(const TextPosC& at, TextRunListC& dest, int index);
    TextPosC SplitLine(const TextPosC& at);
    // The readers' line break after run index of line: the runs after it
    // move to a new line, behind its own empty run with a copy of the
    // run's style, linked after line.  Returns the new line.
    TextLineC* BreakAfterRun(TextLineC* line, int index);
    // Appends b's runs to a; b is left without runs for its caller to delete.
    void JoinRunLists(TextLineC* a, TextLineC* b);
    // Appends run b's text to run a (both text runs) and empties b.
    void JoinTextRuns(const TextPosC& a, const TextPosC& b);

    // True when p and (run, offset) of line are the same place between two
    // characters, whatever empty runs lie between them.
    static bool SameGap(const TextLineC* line, const TextPosC& p, int run, int offset);
    // After content was put into offsets from..to of run index of line:
    // positions that were at the insertion point go before the content,
    // the cursor after it.
    void SettleTies(TextLineC* line, int index, int from, int to);

protected:
    // The screen's hook after a line split made a new line.
    virtual void FormatLine(TextLineC* line);

private:
    bool batchOpen = false;
    LineIndexC lineIndex;
    // The widths of the lines in the document.
    LineWidthsC lineWidths;

    void RunRemoved(TextLineC* line, int index);
    void MovedToLine(TextLineC* from, int first, TextLineC* to, int shift);
    static void DestroyChain(TextLineC* first);
};

#endif
