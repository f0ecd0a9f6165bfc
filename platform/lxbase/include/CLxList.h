#pragma once

#include <cstddef>

typedef struct LxListNode* LXPOSITION;

// A doubly linked list of untyped items. Items given to AddTail are the caller's: a dropped item
// (RemoveAll, Delete) goes to OnDataFree, which does nothing here. Texts given to AddTailCopy are
// copied and the copies are freed by the list itself. A subclass that frees items in OnDataFree
// calls RemoveAll in its own destructor. Not thread-safe: callers guard shared lists.
class CLxList
{
public:
    explicit CLxList(unsigned size = 0);
    virtual ~CLxList();
    CLxList(const CLxList&) = delete;
    CLxList& operator=(const CLxList&) = delete;

    // 0, -1 when memory is exhausted.
    int AddTail(void* item);
    int AddHead(void* item);
    int AddTailCopy(const char* text);

    unsigned GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    void* GetHead() const;
    void* GetTail() const;
    void* GetAt(unsigned index) const;

    LXPOSITION GetHeadPosition() const { return m_head; }
    // The item at pos; pos moves to the next node (null at the end).
    void* GetNext(LXPOSITION& pos) const;

    // Unlinks the first node holding item without freeing it (a copied text is freed); 0, -1 when absent.
    int Remove(void* item);
    // Unlinks the first node holding item and frees it; 0, -1 when absent.
    int Delete(void* item);
    void RemoveAll();

protected:
    virtual void OnDataFree(void* item);

private:
    void Unlink(LxListNode* node);
    void Drop(LxListNode* node);
    LxListNode* Find(void* item) const;

    LxListNode* m_head = nullptr;
    LxListNode* m_tail = nullptr;
    unsigned m_count = 0;
};
