#pragma once

#include "CLxFileDesc.h"
#include "CLxObject.h"

#include <cstdint>

// An ordered list that owns its descriptors: Add takes one over, Del, RemoveAll and the destructor
// delete them. A copy holds copies of the descriptors. Not thread-safe.
class CLxFileDescList : public CLxObject
{
public:
    // size is a capacity hint.
    explicit CLxFileDescList(unsigned size = 0);
    CLxFileDescList(const CLxFileDescList& other);
    CLxFileDescList& operator=(const CLxFileDescList& other);
    ~CLxFileDescList() override;

    // 0 taken over; -1 for null; -2 when it already belongs to a list (this one included).
    int Add(CLxFileDesc* desc);
    // Unlinks and deletes; 0, -1 when desc is not in this list.
    int Del(CLxFileDesc* desc);
    // Unlinks without deleting and hands the descriptor back to the caller; 0, -1 when not here.
    int Remove(CLxFileDesc* desc);
    void RemoveAll();
    // Replaces the contents by copies of other's descriptors; 0, -1 when memory is exhausted.
    int Copy(const CLxFileDescList& other);

    CLxFileDesc* GetHead() const { return m_head; }
    CLxFileDesc* GetTail() const { return m_tail; }
    // The descriptor after desc; null at the end or when desc is not in this list.
    CLxFileDesc* GetNext(const CLxFileDesc* desc) const;
    CLxFileDesc* GetAt(unsigned index) const;
    unsigned GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // Sum of the descriptors' lengths in bytes.
    uint64_t GetTotalSize() const;

private:
    CLxFileDesc* m_head = nullptr;
    CLxFileDesc* m_tail = nullptr;
    unsigned m_count = 0;
};
