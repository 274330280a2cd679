// A position in a rich-text document: a text line, a run index in it and an
// offset (characters into a text run; 0 before and 1 after a graphic).
#ifndef QRV_RICHTEXT_TEXTPOSC_H
#define QRV_RICHTEXT_TEXTPOSC_H

class TextLineC;
class TextRunC;

class TextPosC {
public:
    TextLineC* line = nullptr;  // null: nowhere
    int run = 0;
    int offset = 0;

    TextPosC() = default;
    TextPosC(TextLineC* l, int r, int o) : line(l), run(r), offset(o) {}

    void Set(TextLineC* l, int r, int o)
    {
        line = l;
        run = r;
        offset = o;
    }
    bool IsNowhere() const { return line == nullptr; }
    TextRunC* Run() const;

    bool operator==(const TextPosC& o) const
    {
        return line == o.line && run == o.run && offset == o.offset;
    }
    bool operator!=(const TextPosC& o) const { return !(*this == o); }
    // By line number, then run, then offset.  A position that is nowhere
    // comes first, but no caller may order one (asserted).
    bool operator<(const TextPosC& o) const;
    bool operator>(const TextPosC& o) const { return o < *this; }

    // Offset 0 of the next run of the line, else the first run of the next
    // line; false after the last run of the document.
    bool NextRun(TextPosC& out) const;
    // The end of the previous run, else of the previous line's last run;
    // false before the first run.
    bool PrevRun(TextPosC& out) const;
};

#endif
