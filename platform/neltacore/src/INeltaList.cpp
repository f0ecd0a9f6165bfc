/*
 * Implements the reference-counted list, which holds one reference for each entry. Every access to
 * m_items takes m_lock, while records are released after the lock is let go. The list ends when
 * its own count reaches zero, and its destructor drops every record it still holds.
 */
#include "INeltaList.h"

#include <algorithm>

INeltaList* INeltaList::CreateObject()
{
    return new INeltaList();
}

INeltaList::~INeltaList()
{
    RemoveAll();
}

int INeltaList::Add(INeltaData* data, bool attach, bool unique)
{
    if (!data)
        return -1;
    bool duplicate = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Duplicates are looked for only when unique is set; otherwise the same record may sit in
        // the list twice, each entry with its own reference.
        duplicate = unique && std::find(m_items.begin(), m_items.end(), data) != m_items.end();
        if (!duplicate) {
            if (!attach)
                data->AddRef();
            m_items.push_back(data);
            return static_cast<int>(m_items.size());
        }
    }
    // Released outside the lock: a record's destructor may touch other lists.
    if (attach)
        data->Release();
    // The count is taken again under a new lock, so changes made in between show in it.
    return GetCount();
}

bool INeltaList::Remove(INeltaData* data)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only the first matching entry is removed.
        auto it = std::find(m_items.begin(), m_items.end(), data);
        if (it == m_items.end())
            return false;
        m_items.erase(it);
    }
    data->Release();
    return true;
}

void INeltaList::RemoveAll()
{
    std::vector<INeltaData*> dropped;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The swap empties the list at once, and the records are released after the lock is let
        // go.
        dropped.swap(m_items);
    }
    for (INeltaData* data : dropped)
        data->Release();
}

int INeltaList::GetCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_items.size());
}

INeltaData* INeltaList::GetAt(int index) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

INeltaData* const* INeltaList::GetTable() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_items.empty() ? nullptr : m_items.data();
}

int INeltaList::AddRef()
{
    return m_refs.fetch_add(1) + 1;
}

int INeltaList::Release()
{
    const int left = m_refs.fetch_sub(1) - 1;
    if (left == 0)
        delete this;
    return left;
}
