/*
 * Supplies the fixed default list of system mailcap files, without checking that they exist.
 */
#include "content/SystemMailcapsC.h"

StringC SystemMailcapsC::Path() const
{
    return StringC("/etc/mailcap:/usr/etc/mailcap:/usr/local/etc/mailcap");
}
