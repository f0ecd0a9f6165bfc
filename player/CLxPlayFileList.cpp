/*
 * Keeps play-list entries in a doubly linked chain that runs through the entries' own prev and
 * next, plus a hash that counts entries per URL. Append and Remove are the only code that links
 * and unlinks, and each keeps the hash in step. Entries report their own URL changes through
 * Rekey. Duplicate checks go through FindByUrl, whose hash lookup answers a miss without walking
 * the chain.
 */
#include "CLxPlayFileList.h"

#include "CLxFileDesc.h"
#include "LxCoreDefs.h"
#include "CLxFileDescList.h"
#include "CLxList.h"
#include "LxToldFailures.h"

#include <vector>

CLxPlayFileList::CLxPlayFileList(const char* name, bool duplicates)
    : allowDuplicates(duplicates), m_told(std::make_shared<CLxToldFailures>())
{
    m_name.Copy(name);
}

CLxPlayFileList::~CLxPlayFileList()
{
    RemoveAll();
}

int CLxPlayFileList::Append(CLxFile* file)
{
    if (!file)
        return LXERR_ARG;
    // An entry already in any list, this one included, is refused, so an entry is never linked
    // twice.
    if (file->owner)
        return LXERR_FAIL;
    file->owner = this;
    file->prev = m_tail;
    file->next = nullptr;
    if (m_tail)
        m_tail->next = file;
    else
        m_head = file;
    m_tail = file;
    ++m_count;
    ++m_urls[QByteArray(file->url.GetBuffer())];
    return 0;
}

int CLxPlayFileList::AddFileDesc(const CLxFileDesc* desc, CLxFile** out)
{
    if (out)
        *out = nullptr;
    auto* file = new CLxFile();
    if (file->SetFromFileDesc(desc) != 0) {
        delete file;
        return LXERR_FAIL;
    }
    // A fresh entry has no owner, so Append cannot refuse it here.
    Append(file);
    if (out)
        *out = file;
    return 0;
}

int CLxPlayFileList::AddFileDescList(CLxFileDescList* descs, CLxList* out)
{
    // Descriptors whose URL is already listed are deleted from the caller's own list before the
    // loop starts.
    if (!allowDuplicates && DropDuplicateDescs(descs) != 0)
        return LXERR_ARG;
    if (!descs)
        return LXERR_ARG;
    for (CLxFileDesc* d = descs->GetHead(); d; d = descs->GetNext(d)) {
        // This test also sees entries appended earlier in this loop, so two equal URLs in descs
        // give one entry.
        if (!allowDuplicates && FindByUrl(d->GetURI()))
            continue;
        auto* file = new CLxFile();
        if (file->SetFromFileDesc(d) != 0) {
            delete file;
            // A descriptor that fails to convert is skipped, and the loop goes on.
            continue;
        }
        Append(file);
        if (out)
            out->AddTail(file);
    }
    return 0;
}

int CLxPlayFileList::AddFileList(CLxPlayFileList* source, CLxList* out)
{
    // Duplicates are unlinked from source itself before anything is copied.
    if (!allowDuplicates && DropDuplicates(source) != 0)
        return LXERR_ARG;
    if (!source)
        return LXERR_ARG;
    for (CLxFile* f = source->First(); f; f = source->Next(f)) {
        if (!allowDuplicates && FindByUrl(f->url.GetBuffer()))
            continue;
        auto* file = new CLxFile();
        file->CopyFrom(*f);
        Append(file);
        if (out)
            out->AddTail(file);
    }
    return 0;
}

int CLxPlayFileList::Remove(CLxFile* file)
{
    if (!file)
        return 0;
    if (file->owner != this)
        return LXERR_FAIL;
    if (file->prev)
        file->prev->next = file->next;
    else
        m_head = file->next;
    if (file->next)
        file->next->prev = file->prev;
    else
        m_tail = file->prev;
    file->owner = nullptr;
    file->prev = file->next = nullptr;
    --m_count;
    // A null new key only lowers the count; an empty but non-null URL, which SetUrl stores for a
    // null text, is still counted.
    Rekey(QByteArray(file->url.GetBuffer()), QByteArray());
    return 0;
}

void CLxPlayFileList::Rekey(const QByteArray& oldUrl, const QByteArray& newUrl)
{
    auto it = m_urls.find(oldUrl);
    // A count that reaches zero removes the key, so the contains() test in FindByUrl keeps meaning
    // "present".
    if (it != m_urls.end() && --it.value() <= 0)
        m_urls.erase(it);
    if (!newUrl.isNull())
        ++m_urls[newUrl];
}

int CLxPlayFileList::DropDuplicates(CLxPlayFileList* source)
{
    if (!source)
        return LXERR_NOSOURCE;
    if (!m_count || source == this)
        return 0;
    std::vector<CLxFile*> drop;
    // Drops are gathered first, because removing entries during the walk would cut the chain the
    // loop follows.
    for (CLxFile* f = source->First(); f; f = source->Next(f))
        if (FindByUrl(f->url.GetBuffer()))
            drop.push_back(f);
    for (CLxFile* f : drop)
        source->Remove(f);
    return 0;
}

int CLxPlayFileList::DropDuplicateDescs(CLxFileDescList* descs)
{
    if (!descs)
        return LXERR_NOSOURCE;
    if (!m_count)
        return 0;
    CLxFileDesc* d = descs->GetHead();
    while (d) {
        // The next descriptor is read before Del so that the walk survives the deletion.
        CLxFileDesc* next = descs->GetNext(d);
        if (FindByUrl(d->GetURI()))
            descs->Del(d);
        d = next;
    }
    return 0;
}

CLxFile* CLxPlayFileList::FindByUrl(const char* url) const
{
    if (!url || !m_urls.contains(QByteArray(url)))
        return nullptr;
    // The hash only says that some entry has this URL; the walk returns the first such entry in
    // list order.
    for (CLxFile* f = m_head; f; f = f->next)
        if (CLxString::IsEqual(f->url.GetBuffer(), url))
            return f;
    return nullptr;
}

CLxFile* CLxPlayFileList::Next(const CLxFile* file) const
{
    // An entry of another list ends the walk instead of leading into that list.
    if (!file || file->owner != this)
        return nullptr;
    return file->next;
}

int CLxPlayFileList::IndexOf(const CLxFile* file) const
{
    if (!file || file->owner != this)
        return LXERR_FAIL;
    int i = 0;
    for (CLxFile* f = m_head; f; f = f->next, ++i)
        if (f == file)
            return i;
    return LXERR_FAIL;
}

void CLxPlayFileList::RemoveAll()
{
    // emptied, the list starts its record anew: a file added again is told again
    m_told->Clear();
    while (m_head) {
        CLxFile* f = m_head;
        // Remove runs before delete, so the entry's destructor finds no owner.
        Remove(f);
        delete f;
    }
    m_urls.clear();
}
