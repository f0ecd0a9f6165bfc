#pragma once

#include <atomic>

// A reference-counted record. A new record holds one reference for its creator; every holder
// (a list, a model, a window) takes its own with AddRef and gives it back with Release.
class INeltaData
{
public:
    explicit INeltaData(unsigned objectId = 0, unsigned id = 0);
    INeltaData(const INeltaData&) = delete;
    INeltaData& operator=(const INeltaData&) = delete;

    virtual unsigned GetID() const;
    virtual void SetID(unsigned id);
    // The kind of record, fixed at construction.
    virtual unsigned GetObjectID() const;

    int AddRef();
    // Drops one reference and deletes the record with the last one; returns the references left.
    int Release();
    int GetRefCount() const;

protected:
    virtual ~INeltaData();

private:
    const unsigned m_objectId;
    std::atomic<unsigned> m_id;
    std::atomic<int> m_refs{1};
};
