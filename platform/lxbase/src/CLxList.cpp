/*
 * Keeps a doubly linked list of untyped item pointers with head, tail and count. Items added with
 * AddTail or AddHead belong to the caller, while AddTailCopy stores a malloc'd copy of a string
 * that the list frees itself. Delete and RemoveAll hand each caller-owned item to the virtual
 * OnDataFree hook, which does nothing here, while Remove only unlinks it. Walking goes through
 * GetNext with a position that points at a node.
 */
#include "CLxList.h"

#include "CLxString.h"

#include <cstdlib>
#include <new>

struct LxListNode {
    LxListNode* next;
    LxListNode* prev;
    void* item;
    // Set only by AddTailCopy: the item is a copy this list made with CLxString::Clone and goes
    // back through std::free, never to OnDataFree.
    bool ownedText;
};

CLxList::CLxList(unsigned) {}

CLxList::~CLxList()
{
    // a subclass's OnDataFree is gone by now: only our own copies are freed here
    while (m_head) {
        LxListNode* node = m_head;
        Unlink(node);
        if (node->ownedText)
            std::free(node->item);
        delete node;
    }
}

// Returns 0, or -1 when the node cannot be allocated; the new node's prev is the old tail, and on
// an empty list the head is pointed at it too.
int CLxList::AddTail(void* item)
{
    LxListNode* node = new (std::nothrow) LxListNode{nullptr, m_tail, item, false};
    if (!node)
        return -1;
    (m_tail ? m_tail->next : m_head) = node;
    m_tail = node;
    ++m_count;
    return 0;
}

int CLxList::AddHead(void* item)
{
    LxListNode* node = new (std::nothrow) LxListNode{m_head, nullptr, item, false};
    if (!node)
        return -1;
    (m_head ? m_head->prev : m_tail) = node;
    m_head = node;
    ++m_count;
    return 0;
}

int CLxList::AddTailCopy(const char* text)
{
    // A null text is stored as an empty string, so an owned copy is never null.
    char* copy = CLxString::Clone(text ? text : "");
    // If the node cannot be added the copy is freed here, since no node owns it yet.
    if (!copy || AddTail(copy) != 0) {
        std::free(copy);
        return -1;
    }
    // AddTail succeeded, so m_tail is the node just made.
    m_tail->ownedText = true;
    return 0;
}

void* CLxList::GetHead() const
{
    return m_head ? m_head->item : nullptr;
}

void* CLxList::GetTail() const
{
    return m_tail ? m_tail->item : nullptr;
}

// Walks from the head; an index at or past the count yields null, e.g. index 3 on a two-item list.
void* CLxList::GetAt(unsigned index) const
{
    LxListNode* node = m_head;
    for (; node && index; --index)
        node = node->next;
    return node ? node->item : nullptr;
}

void* CLxList::GetNext(LXPOSITION& pos) const
{
    if (!pos)
        return nullptr;
    void* item = pos->item;
    pos = pos->next;
    return item;
}

// Matches by pointer identity and returns the first node holding item.
LxListNode* CLxList::Find(void* item) const
{
    for (LxListNode* node = m_head; node; node = node->next)
        if (node->item == item)
            return node;
    return nullptr;
}

void CLxList::Unlink(LxListNode* node)
{
    (node->prev ? node->prev->next : m_head) = node->next;
    (node->next ? node->next->prev : m_tail) = node->prev;
    --m_count;
}

void CLxList::Drop(LxListNode* node)
{
    Unlink(node);
    if (node->ownedText)
        std::free(node->item);
    else
        OnDataFree(node->item);
    delete node;
}

// Unlinks without calling OnDataFree, so a caller-owned item stays alive and stays the caller's;
// only the list's own string copies are freed.
int CLxList::Remove(void* item)
{
    LxListNode* node = Find(item);
    if (!node)
        return -1;
    Unlink(node);
    if (node->ownedText)
        std::free(node->item);
    delete node;
    return 0;
}

int CLxList::Delete(void* item)
{
    LxListNode* node = Find(item);
    if (!node)
        return -1;
    Drop(node);
    return 0;
}

void CLxList::RemoveAll()
{
    while (m_head)
        Drop(m_head);
}

void CLxList::OnDataFree(void*) {}
