// A complex-search term: the pattern found in the decoded subject ("[No subject]" without one).
#ifndef QRV_APP_SUBJECTTERMC_H
#define QRV_APP_SUBJECTTERMC_H

#include "app/PatternTermC.h"

class SubjectTermC : public PatternTermC {
public:
    explicit SubjectTermC(const StringC& text)
        : PatternTermC(text, "subjectLabel", "Subject contains ")
    {
    }

protected:
    bool Examine(MsgC* message) override;
};

#endif
