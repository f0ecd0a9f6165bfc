#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <map>

// Finds the function that holds an address of a loaded module, from the module's ELF symbol tables.
class ElfSymbolizer
{
public:
    explicit ElfSymbolizer(const QString& modulePath);
    ~ElfSymbolizer();

    // fileOffset: the address translated to an offset into the module file. Empty when unknown.
    QString Lookup(std::uint64_t fileOffset) const;

private:
    bool Load();
    bool OffsetToVirtual(std::uint64_t fileOffset, std::uint64_t* address) const;

    QFile m_file;
    const uchar* m_data = nullptr;
    qint64 m_size = 0;
    // Function start → (end, name offset in its string table), from the best table found.
    std::map<std::uint64_t, std::pair<std::uint64_t, std::uint32_t>> m_functions;
    std::uint64_t m_stringTable = 0;
    std::uint64_t m_stringTableSize = 0;
};
