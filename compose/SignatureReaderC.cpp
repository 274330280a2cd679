/*
 * The base reader ignores the name and returns an empty signature.
 */
#include "compose/SignatureReaderC.h"

StringC SignatureReaderC::ReadSigFile(const StringC&) const
{
    return StringC();
}
