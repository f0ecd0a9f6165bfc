/*
 * An intrusive doubly linked list: each descriptor carries its owner and neighbour pointers, so it
 * sits in at most one list. Remove only unlinks, Del also deletes, and clearing or destroying the
 * list deletes every descriptor it still holds; copying makes a new copy of each.
 */
#include "CLxFileDescList.h"

#include <new>

CLxFileDescList::CLxFileDescList(unsigned) {}

CLxFileDescList::CLxFileDescList(const CLxFileDescList& other) : CLxObject()
{
    Copy(other);
}

CLxFileDescList& CLxFileDescList::operator=(const CLxFileDescList& other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

CLxFileDescList::~CLxFileDescList()
{
    RemoveAll();
}

int CLxFileDescList::Add(CLxFileDesc* desc)
{
    if (!desc)
        return -1;
    // -2 for a descriptor already in any list, this one included.
    if (desc->m_owner)
        return -2;
    desc->m_owner = this;
    desc->m_prev = m_tail;
    desc->m_next = nullptr;
    (m_tail ? m_tail->m_next : m_head) = desc;
    m_tail = desc;
    ++m_count;
    return 0;
}

int CLxFileDescList::Remove(CLxFileDesc* desc)
{
    // The owner check keeps a descriptor of another list from rewriting this list's head and tail.
    if (!desc || desc->m_owner != this)
        return -1;
    (desc->m_prev ? desc->m_prev->m_next : m_head) = desc->m_next;
    (desc->m_next ? desc->m_next->m_prev : m_tail) = desc->m_prev;
    desc->m_owner = nullptr;
    desc->m_prev = desc->m_next = nullptr;
    --m_count;
    return 0;
}

int CLxFileDescList::Del(CLxFileDesc* desc)
{
    if (Remove(desc) != 0)
        return -1;
    // Remove has already cleared the owner, so the destructor does not unlink it again.
    delete desc;
    return 0;
}

void CLxFileDescList::RemoveAll()
{
    while (m_head)
        Del(m_head);
}

int CLxFileDescList::Copy(const CLxFileDescList& other)
{
    if (this == &other)
        return 0;
    RemoveAll();
    for (CLxFileDesc* d = other.m_head; d; d = d->m_next) {
        CLxFileDesc* copy = new (std::nothrow) CLxFileDesc(*d);
        // On allocation failure the copies made so far stay, so the list may hold only the first
        // part of other.
        if (!copy)
            return -1;
        Add(copy);
    }
    return 0;
}

CLxFileDesc* CLxFileDescList::GetNext(const CLxFileDesc* desc) const
{
    if (!desc || desc->m_owner != this)
        return nullptr;
    return desc->m_next;
}

CLxFileDesc* CLxFileDescList::GetAt(unsigned index) const
{
    CLxFileDesc* d = m_head;
    for (; d && index; --index)
        d = d->m_next;
    return d;
}

uint64_t CLxFileDescList::GetTotalSize() const
{
    uint64_t total = 0;
    for (CLxFileDesc* d = m_head; d; d = d->m_next)
        total += d->GetLength();
    return total;
}
