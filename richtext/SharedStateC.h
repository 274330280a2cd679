// A run's style, shared: runs made with a copy of another run's style point
// at the same record until one of them changes it (copy on write), so a
// document of many lines in one style holds that style once.
#ifndef QRV_RICHTEXT_SHAREDSTATEC_H
#define QRV_RICHTEXT_SHAREDSTATEC_H

#include "richtext/TextStateC.h"

class SharedStateC {
public:
    // The empty style; every default-made handle shares one record.
    SharedStateC();
    explicit SharedStateC(const TextStateC& style);
    SharedStateC(const SharedStateC& other);
    SharedStateC& operator=(const SharedStateC& other);
    SharedStateC& operator=(const TextStateC& style);
    ~SharedStateC();

    const TextStateC& Get() const { return body->style; }
    operator const TextStateC&() const { return body->style; }
    const TextStateC* operator->() const { return &body->style; }
    // This handle's own record, to change; the handles it was shared with
    // keep the style as it was.
    TextStateC& Edit();

    // True when both handles share one record (and so one style).
    bool SharesWith(const SharedStateC& other) const { return body == other.body; }

    bool operator==(const SharedStateC& other) const
    {
        return body == other.body || body->style == other.body->style;
    }
    bool operator!=(const SharedStateC& other) const { return !(*this == other); }
    bool operator==(const TextStateC& style) const { return body->style == style; }
    bool operator!=(const TextStateC& style) const { return !(body->style == style); }

private:
    struct BodyC {
        TextStateC style;
        unsigned refs = 1;
    };
    BodyC* body;

    static BodyC* Empty();
    void Release();
};

// The styles a reader gave its runs lately, so that a run returning to an
// earlier style (the text after a closing command) shares it again, and
// the steps between them: a text that repeats its commands finds the style
// each command leads to without building it again.
class RecentStylesC {
public:
    // A handle to a style equal to style: a recent one, else a new one.
    SharedStateC Share(const TextStateC& style);
    // The style that step led to from from when it was kept lately, or
    // null.  A step is any number above 0 that names one change of style.
    const SharedStateC* Step(const SharedStateC& from, unsigned step) const;
    void KeepStep(const SharedStateC& from, unsigned step, const SharedStateC& to);
    void Clear();

private:
    static constexpr int kept = 8;
    SharedStateC styles[kept];
    int next = 0;

    // The handle on from keeps its record alive and unchanged (a change
    // through another handle copies it), so sharing the record means the
    // same style.
    struct StepC {
        SharedStateC from;
        unsigned step = 0;
        SharedStateC to;
    };
    static constexpr int stepsKept = 16;
    StepC steps[stepsKept];
    int nextStep = 0;
};

#endif
