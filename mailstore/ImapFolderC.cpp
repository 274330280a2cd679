#include "mailstore/ImapFolderC.h"

bool ImapFolderC::SelectChecked()
{
    return true;
}
