// Loads fuzz input as a help database file and fetches every card's text:
// nothing may read outside the file, and each card must lie inside it.
#ifndef QRV_FUZZ_FUZZHELPDB_H
#define QRV_FUZZ_FUZZHELPDB_H

#include "foundation/TempFile.h"
#include "toolkit/HelpDbFileC.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline void FuzzHelpDb(const char* prefix, const uint8_t* bytes, size_t size)
{
    StringC path;
    FILE* fp = OpenTempFile(path, "helpdb.");
    if (!fp)
        abort();
    std::fputs(prefix, fp);
    std::fwrite(bytes, 1, size, fp);
    std::fclose(fp);
    long fileSize = static_cast<long>(size + std::char_traits<char>::length(prefix));
    HelpDbFileC db(path.data);
    StringC text;
    for (unsigned i = 0; db.loaded && i < db.CardCount(); ++i) {
        const HelpCardC* card = db.Card(i);
        if (card->offset < 0 || card->length < 0 || card->offset + card->length > fileSize)
            abort();
        card->GetText(text);
    }
    unlink(path.data);
}

#endif
