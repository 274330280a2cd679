/*
 * Records a failure in the result, leaving replaced, copiedBack and target as they were.
 */
#include "mailstore/ReplaceResult.h"

#include <cerrno>

ReplaceResultT& ReplaceResultT::Fail(ReplaceStage failed, int failure, const StringC& kept)
{
    ok = false;
    stage = failed;
    error = failure ? failure : EIO;
    copyName = kept;
    return *this;
}
