/*
 * Gives commands the fixed limit of 180 seconds unless a subclass answers.
 */
#include "mailstore/ImapCommandTimeC.h"

int ImapCommandTimeC::Seconds() const
{
    return builtInSeconds;
}
