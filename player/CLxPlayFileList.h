#pragma once

#include "CLxFile.h"
#include "CLxObject.h"

#include <QByteArray>
#include <QHash>

#include <memory>

class CLxFileDesc;
class CLxFileDescList;
class CLxList;
class CLxToldFailures;

// A named, ordered play list that owns its entries. Lists the player makes refuse duplicate URLs.
class CLxPlayFileList : public CLxObject
{
public:
    CLxPlayFileList(const char* name, bool allowDuplicates);
    ~CLxPlayFileList() override;
    CLxPlayFileList(const CLxPlayFileList&) = delete;
    CLxPlayFileList& operator=(const CLxPlayFileList&) = delete;

    const char* GetName() const { return m_name.GetBuffer(); }
    void SetName(const char* name) { m_name.Copy(name); }
    bool AllowDuplicates() const { return allowDuplicates; }
    unsigned GetCount() const { return m_count; }

    // -4 no entry, -1 already in a list, else 0. No duplicate test.
    int Append(CLxFile* file);
    int AddFileDesc(const CLxFileDesc* desc, CLxFile** out);
    // Drops descriptors already listed (unless duplicates are allowed), then appends the rest;
    // each new entry is also added to out (when given).
    int AddFileDescList(CLxFileDescList* descs, CLxList* out);
    int AddFileList(CLxPlayFileList* source, CLxList* out);
    // 0 for no entry, -1 for an entry of another list; unlinks without deleting.
    int Remove(CLxFile* file);
    int DropDuplicates(CLxPlayFileList* source);
    int DropDuplicateDescs(CLxFileDescList* descs);
    CLxFile* FindByUrl(const char* url) const;
    CLxFile* First() const { return m_head; }
    CLxFile* Next(const CLxFile* file) const;
    // Index of the entry in list order, -1 when not here.
    int IndexOf(const CLxFile* file) const;
    void RemoveAll();
    // The list's one record of files told as unplayable, shared with the players of the views that play it.
    const std::shared_ptr<CLxToldFailures>& Told() const { return m_told; }

    bool allowDuplicates = false;

private:
    friend class CLxFile;
    void Rekey(const QByteArray& oldUrl, const QByteArray& newUrl);

    CLxString m_name;
    CLxFile* m_head = nullptr;
    CLxFile* m_tail = nullptr;
    unsigned m_count = 0;
    // URL -> number of entries carrying it; keeps duplicate tests cheap on long lists.
    QHash<QByteArray, int> m_urls;
    std::shared_ptr<CLxToldFailures> m_told;
};
