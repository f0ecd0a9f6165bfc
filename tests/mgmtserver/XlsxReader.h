/*
 * Unpacks an .xlsx file in memory and exposes its entries and the cells of
 * xl/worksheets/sheet1.xml. Open reads the whole archive, finds the end record, and walks the
 * central directory, storing each entry (stored or deflated) in m_files by name. ReadSheet then
 * resolves shared strings and fills m_cells keyed by (row, column), tracking the largest row and
 * column seen. The accessors only read those members, so Open must succeed first.
 */
#pragma once

#include <QFile>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

// Reads back what a workbook holds: the files of the .xlsx (a zip archive) and the cells of its first
// worksheet, each with its text and its cell type.
class XlsxReader
{
public:
    // A default Cell, with empty text and type and no formula, is what At returns for a cell the
    // sheet does not list.
    struct Cell {
        QString text;
        QString type; // "s" shared string, "inlineStr", "str" formula text, empty a number
        // Set whenever an `<f>` child is seen inside the cell.
        bool formula = false;
    };

    bool Open(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray zip = file.readAll();
        // End of central directory: signature 0x06054b50 within the last 64 KiB.
        int eocd = -1;
        // 22 is the size of the end record with no comment, and 65557 is 22 plus the longest zip
        // comment, 65535. Scanning backward finds the last signature first.
        for (int i = zip.size() - 22; i >= qMax(0, zip.size() - 65557); --i) {
            if (U32(zip, i) == 0x06054b50) {
                eocd = i;
                break;
            }
        }
        if (eocd < 0)
            return false;
        // At offset 10 is the total entry count, and at offset 16 the start of the central
        // directory.
        const int entries = U16(zip, eocd + 10);
        int at = int(U32(zip, eocd + 16));
        for (int n = 0; n < entries; ++n) {
            // 46 is the fixed part of a central header, and 0x02014b50 is its signature.
            if (at + 46 > zip.size() || U32(zip, at) != 0x02014b50)
                return false;
            // Central-header offsets: 10 method, 20 compressed size, 24 uncompressed size,
            // 28/30/32 name, extra and comment lengths, 42 local header offset.
            const int method = U16(zip, at + 10);
            const quint32 packed = U32(zip, at + 20);
            const quint32 size = U32(zip, at + 24);
            const int nameLength = U16(zip, at + 28);
            const int extra = U16(zip, at + 30);
            const int comment = U16(zip, at + 32);
            const int local = int(U32(zip, at + 42));
            const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
            // Data starts after the 30-byte local header plus the local name and extra lengths,
            // which may differ from the central ones. For example, local 0 with a 19-byte name and
            // no extra puts the data at 49.
            const int data = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
            const QByteArray raw = zip.mid(data, int(packed));
            // Method 0 (stored) is copied as is; every other method is handed to Inflate.
            m_files[name] = method == 0 ? raw : Inflate(raw, size);
            at += 46 + nameLength + extra + comment;
        }
        return ReadSheet();
    }

    QStringList Files() const { return m_files.keys(); }
    QByteArray FileData(const QString& name) const { return m_files.value(name); }
    // The largest row number seen, not the number of rows present.
    int RowCount() const { return m_rows; }
    int ColumnCount() const { return m_columns; }
    // Rows and columns count from 1.
    Cell At(int row, int column) const { return m_cells.value(qMakePair(row, column)); }

private:
    // Zip fields are little-endian.
    static quint32 U32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
    static int U16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

    static QByteArray Inflate(const QByteArray& raw, quint32 size)
    {
        // The output buffer is sized to the declared uncompressed size, and a single Z_FINISH call
        // must fill it.
        QByteArray out(int(size), '\0');
        z_stream z{};
        // Negative window bits select raw deflate with no zlib header, which is how zip stores
        // entries.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return {};
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        z.avail_in = uInt(raw.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        // Anything short of a complete stream gives an empty array, so a damaged entry reads as
        // empty.
        return rc == Z_STREAM_END ? out : QByteArray();
    }

    // Letters build a base-26 column and the rest is the row. For "AB12": A gives 1, then B gives
    // 1*26+2 = 28, and the row is 12.
    static void ColumnRow(const QString& ref, int* row, int* column)
    {
        int c = 0, i = 0;
        for (; i < ref.size() && ref[i].isLetter(); ++i)
            c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        *column = c;
        *row = ref.mid(i).toInt();
    }

    bool ReadSheet()
    {
        QStringList shared;
        // A workbook without sharedStrings.xml yields no `si` elements, leaving `shared` empty.
        QXmlStreamReader strings(m_files.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!strings.atEnd()) {
            if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == QLatin1String("si"))
                shared << strings.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        const QByteArray sheet = m_files.value(QStringLiteral("xl/worksheets/sheet1.xml"));
        if (sheet.isEmpty())
            return false;
        QXmlStreamReader xml(sheet);
        // These persist across elements; each `<c>` start resets the cell and sets its position.
        int row = 0, column = 0;
        Cell cell;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("c")) {
                ColumnRow(xml.attributes().value(QLatin1String("r")).toString(), &row, &column);
                cell = Cell();
                cell.type = xml.attributes().value(QLatin1String("t")).toString();
            } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("f")) {
                cell.formula = true;
            } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                // A shared-string index out of range gives empty text through value().
                cell.text = cell.type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
                // Stored at the end tag, so both the value and the formula flag are collected; a
                // repeated reference replaces the earlier cell.
                m_cells.insert(qMakePair(row, column), cell);
                m_rows = qMax(m_rows, row);
                m_columns = qMax(m_columns, column);
            }
        }
        // Only XML parse errors fail here; unknown elements are ignored.
        return !xml.hasError();
    }

    QHash<QString, QByteArray> m_files;
    QMap<QPair<int, int>, Cell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};
