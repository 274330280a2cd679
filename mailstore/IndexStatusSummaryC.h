// The summary of a folder's index file: the OR of the status words of all
// its entries, with the time it was computed, which answers the folder
// icon's questions (new mail? unread?) before the folder is scanned.  It
// is read from the file at most once per change of the file.
#ifndef QRV_MAILSTORE_INDEXSTATUSSUMMARYC_H
#define QRV_MAILSTORE_INDEXSTATUSSUMMARYC_H

#include <cstdint>
#include <cstdio>
#include <ctime>

class IndexStatusSummaryC {
public:
    uint32_t Word() const { return word; }
    // Known, and not older than a file last changed at fileTime.
    bool IsCurrent(time_t fileTime) const { return time != 0 && time >= fileTime; }
    // Whether it is known and passes test.
    bool Passes(bool (*test)(uint32_t status)) const { return time != 0 && test(word); }

    // Adds the status word of an entry written (Viewed never counts).
    void Add(uint32_t status);
    // Adds the words of entries written; the summary is known now.
    void Added(uint32_t statuses);
    // Starts again from no word, when the whole file is written anew.
    void Restart() { word = 0; }
    // Unknown until read again (an entry was rewritten in place).
    void Forget();
    // Reads every entry of index, whole lines however long (a long id
    // must not end it early), from the file's start.
    void Read(FILE* index);

private:
    uint32_t word = 0;  // OR of every entry's status word
    time_t time = 0;    // when it was computed, 0 unknown
};

#endif
