// The stepping through the main window's shown message rows that the find
// dialogs share: find next and previous from the single selected row or a
// remembered position, with wrap-around, and find all.  The outcome goes to
// the dialog's information line ("No match" with the bell, or the count of
// selected rows).
#ifndef QRV_APP_MSGROWSEARCH_H
#define QRV_APP_MSGROWSEARCH_H

#include <functional>

class FolderC;
class MsgItemC;
class VekShellC;

using RowTestT = std::function<bool(MsgItemC* row)>;

// Each returns whether a row was found.  position is the dialog's
// remembered position; one left beyond the rows by a shorter list is taken
// as 0.  A previous search that finds nothing keeps the position when
// keepOnMiss is set.
bool FindNextRow(VekShellC& dialog, int& position, const RowTestT& test);
bool FindPrevRow(VekShellC& dialog, int& position, const RowTestT& test, bool keepOnMiss = false);
bool FindAllRows(VekShellC& dialog, int& position, const RowTestT& test);

// Find next or previous, for the dialogs that do both the same way.
enum class RowDirection { Next, Previous };
bool FindRow(VekShellC& dialog, int& position, RowDirection direction, const RowTestT& test);

// Keeps a folder's storage open over one pass of a search, so that its
// messages are read one after another from one buffer, and holds back the
// index rewrites the pass causes (the first reading of each body records
// its "From " lines) until its end, when they go out together.  A null
// folder holds nothing.
class SearchPassC {
public:
    explicit SearchPassC(FolderC* folder);
    ~SearchPassC();
    SearchPassC(const SearchPassC&) = delete;
    SearchPassC& operator=(const SearchPassC&) = delete;

private:
    FolderC* folder;
};

// The display bell at the general preferences' volume.
void RingFindBell();

#endif
