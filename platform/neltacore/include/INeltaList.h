#pragma once

#include "INeltaData.h"

#include <mutex>
#include <vector>

// An ordered, reference-counted list of records. The list holds one reference on each record.
class INeltaList
{
public:
    static INeltaList* CreateObject();

    // attach: the list takes over the caller's reference instead of adding its own.
    // unique: a record already in the list is not added again (an attached reference is then dropped).
    // Returns the new count, or -1 for a null record.
    int Add(INeltaData* data, bool attach = false, bool unique = false);
    // Removes one record and drops the list's reference; false when it is not in the list.
    bool Remove(INeltaData* data);
    // Empties the list, dropping its references.
    void RemoveAll();

    int GetCount() const;
    // The record at index, or null; the caller borrows it (AddRef to keep it).
    INeltaData* GetAt(int index) const;
    // Records in order; valid until the list changes. Null when empty.
    INeltaData* const* GetTable() const;

    int AddRef();
    int Release();

protected:
    INeltaList() = default;
    ~INeltaList();

private:
    INeltaList(const INeltaList&) = delete;
    INeltaList& operator=(const INeltaList&) = delete;

    mutable std::mutex m_lock;
    std::vector<INeltaData*> m_items;
    std::atomic<int> m_refs{1};
};
