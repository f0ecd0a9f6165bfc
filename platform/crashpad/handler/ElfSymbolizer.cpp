/*
 * Names the function holding a crash address from a module's ELF symbols. The constructor maps the
 * whole file and Load checks the 64-bit ELF header and section table, then fills a start-to-(end,
 * name offset) map from the symbol table or, failing that, the dynamic one. Lookup turns a file
 * offset into a virtual address through the PT_LOAD segment covering it, finds the enclosing
 * function, demangles its name and appends the offset within it. The mapping stays for the
 * object's life, since names are read from it on each lookup.
 */
#include "ElfSymbolizer.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>

ElfSymbolizer::ElfSymbolizer(const QString& modulePath) : m_file(modulePath)
{
    // Lookup treats an empty map as the sign of a failed load.
    if (!Load())
        m_functions.clear();
}

ElfSymbolizer::~ElfSymbolizer()
{
    if (m_data)
        m_file.unmap(const_cast<uchar*>(m_data));
}

bool ElfSymbolizer::Load()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    // A file shorter than an ELF header is not parsed.
    if (m_size < static_cast<qint64>(sizeof(Elf64_Ehdr)))
        return false;
    m_data = m_file.map(0, m_size);
    if (!m_data)
        return false;
    Elf64_Ehdr eh;
    // Copied out rather than cast, so no alignment is assumed of the mapping.
    std::memcpy(&eh, m_data, sizeof(eh));
    // Only 64-bit ELF files are read; a 32-bit module yields no symbols.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64)
        return false;
    // The whole section table must lie in the file, in 64-bit arithmetic: e_shoff 4096 with 30
    // entries of 64 bytes needs at least 6016 bytes.
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shoff == 0 ||
        eh.e_shoff + std::uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr) > std::uint64_t(m_size))
        return false;
    // Callers keep i below e_shnum, which the sh_link check ensures for the string table.
    auto section = [&](unsigned i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, m_data + eh.e_shoff + i * sizeof(Elf64_Shdr), sizeof(sh));
        return sh;
    };
    // The full table when the module has one, else the exported names.
    for (std::uint32_t wanted : {std::uint32_t(SHT_SYMTAB), std::uint32_t(SHT_DYNSYM)}) {
        // The first table of the wanted type that yields any function is used; later ones are not
        // read.
        for (unsigned i = 0; i < eh.e_shnum; ++i) {
            const Elf64_Shdr sh = section(i);
            // For a symbol table sh_link names its string table, so it must be a valid section
            // index.
            if (sh.sh_type != wanted || sh.sh_entsize != sizeof(Elf64_Sym) || sh.sh_link >= eh.e_shnum)
                continue;
            const Elf64_Shdr strings = section(sh.sh_link);
            if (sh.sh_offset + sh.sh_size > std::uint64_t(m_size) ||
                strings.sh_offset + strings.sh_size > std::uint64_t(m_size))
                continue;
            // Overwritten if this table yields nothing and a later one is tried.
            m_stringTable = strings.sh_offset;
            m_stringTableSize = strings.sh_size;
            // A trailing partial entry is ignored.
            const std::uint64_t count = sh.sh_size / sizeof(Elf64_Sym);
            for (std::uint64_t s = 0; s < count; ++s) {
                Elf64_Sym sym;
                std::memcpy(&sym, m_data + sh.sh_offset + s * sizeof(Elf64_Sym), sizeof(sym));
                // Only functions with a non-zero address and a name offset inside the string table
                // are kept.
                if (ELF64_ST_TYPE(sym.st_info) != STT_FUNC || sym.st_value == 0 || sym.st_name >= m_stringTableSize)
                    continue;
                // A size of 0 counts as 1 byte so the symbol still covers its start; value 0x1000,
                // size 0x40 covers [0x1000, 0x1040). A later symbol at the same address replaces
                // an earlier one.
                m_functions[sym.st_value] = {sym.st_value + std::max<std::uint64_t>(sym.st_size, 1), sym.st_name};
            }
            if (!m_functions.empty())
                return true;
        }
    }
    return false;
}

bool ElfSymbolizer::OffsetToVirtual(std::uint64_t fileOffset, std::uint64_t* address) const
{
    Elf64_Ehdr eh;
    // Lookup only gets here with symbols loaded, so m_data is mapped.
    std::memcpy(&eh, m_data, sizeof(eh));
    if (eh.e_phentsize != sizeof(Elf64_Phdr) ||
        eh.e_phoff + std::uint64_t(eh.e_phnum) * sizeof(Elf64_Phdr) > std::uint64_t(m_size))
        return false;
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, m_data + eh.e_phoff + i * sizeof(Elf64_Phdr), sizeof(ph));
        // p_offset 0x1000 and p_vaddr 0x401000 map offset 0x1234 to 0x401234.
        if (ph.p_type == PT_LOAD && fileOffset >= ph.p_offset && fileOffset < ph.p_offset + ph.p_filesz) {
            *address = fileOffset - ph.p_offset + ph.p_vaddr;
            return true;
        }
    }
    return false;
}

QString ElfSymbolizer::Lookup(std::uint64_t fileOffset) const
{
    std::uint64_t address = 0;
    if (m_functions.empty() || !OffsetToVirtual(fileOffset, &address))
        return QString();
    // upper_bound gives the first start above the address; one step back is the last start at or
    // below it.
    auto it = m_functions.upper_bound(address);
    if (it == m_functions.begin())
        return QString();
    --it;
    // An address past that function's end lies in a gap between symbols.
    if (address >= it->second.first)
        return QString();
    const char* begin = reinterpret_cast<const char*>(m_data + m_stringTable + it->second.second);
    // The length is bounded by the rest of the string table, so a missing terminator cannot take
    // the read past it.
    const QByteArray mangled(begin, int(qstrnlen(begin, uint(m_stringTableSize - it->second.second))));
    int status = 0;
    // A C or otherwise unmangled name fails with a non-zero status and is shown as it stands.
    char* demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    QString name = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(mangled);
    std::free(demangled);
    // An address 0x401234 in a function starting at 0x401200 gives "name+0x34".
    return QStringLiteral("%1+0x%2").arg(name).arg(address - it->first, 0, 16);
}
