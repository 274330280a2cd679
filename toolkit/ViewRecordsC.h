// The records an item view keeps, one per item of its box while the view
// is current.  Each record knows its slot, so freeing one swaps the last
// record into its place, and the item's view-data word points at it.
#ifndef QRV_TOOLKIT_VIEWRECORDSC_H
#define QRV_TOOLKIT_VIEWRECORDSC_H

#include "toolkit/VItemC.h"
#include "toolkit/ViewRecordTableC.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

template <class Record, class View>
class ViewRecordsC : public ViewRecordTableC {
public:
    using OwnedList = std::vector<std::unique_ptr<Record>>;

    explicit ViewRecordsC(View* view) : view(view) {}

    Record* Add(VItemC* item)
    {
        records.emplace_back(new Record(item, view, static_cast<unsigned>(records.size())));
        Record* record = records.back().get();
        item->SetViewData(record);
        return record;
    }

    void Free(Record* record)
    {
        record->item->SetViewData(nullptr);
        unsigned slot = record->slot;
        if (slot + 1 != records.size()) {
            records[slot] = std::move(records.back());
            records[slot]->slot = slot;
        }
        records.pop_back();
    }

    // Frees every record; the view-data words that still point at one are
    // cleared.
    void Clear()
    {
        for (std::unique_ptr<Record>& record : records) {
            if (record->item->ViewData() == record.get())
                record->item->SetViewData(nullptr);
        }
        records.clear();
    }

    bool Holds(const VItemC* item) const override { return Record::Of(item, view) != nullptr; }
    void FreeOf(VItemC* item) override { Free(Record::Of(item, view)); }
    // Grows by at least half again, with room for a few more beyond the
    // batch: batch after batch then moves the records now and then, not
    // each time, and the first new row after a fill moves none.
    void Reserve(size_t extra) override
    {
        size_t wanted = records.size() + extra;
        if (wanted > records.capacity())
            records.reserve(std::max(wanted + wanted / 8, records.capacity() * 3 / 2));
    }
    size_t Size() const { return records.size(); }
    typename OwnedList::iterator begin() { return records.begin(); }
    typename OwnedList::iterator end() { return records.end(); }

private:
    View* const view;
    OwnedList records;
};

#endif
