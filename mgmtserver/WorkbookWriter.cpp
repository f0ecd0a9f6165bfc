/*
 * Writes a one-sheet .xlsx through libxlsxwriter under a hidden temporary name beside the target.
 * Calls go Open, then SetCell for each cell, then SaveAndQuit, which closes the workbook, writing
 * the file, and renames it onto the target. The destructor closes any unfinished workbook and
 * removes the temporary, so only a completed SaveAndQuit leaves a file. ExportModelToExcel drives
 * one writer from a QStandardItemModel and stops at the first failure.
 */
#include "WorkbookWriter.h"

#include "NeltaCore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>

WorkbookWriter::~WorkbookWriter()
{
    if (m_workbook) {
        // Closing frees the library's workbook of an unfinished export; the file it writes is
        // removed just below.
        workbook_close(m_workbook);
        m_workbook = nullptr;
    }
    // Cleared after a successful rename, so the finished file is kept.
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

bool WorkbookWriter::Open(const QString& path)
{
    const QFileInfo target(path);
    // The target's folder must already exist; none is created.
    if (path.isEmpty() || !target.absoluteDir().exists())
        return false;
    // Same folder as the target, so the final rename stays within one file system; "dir/a.xlsx"
    // becomes "dir/.a.xlsx." plus six random characters.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    // The name must outlive this QTemporaryFile; the destructor or SaveAndQuit disposes of it.
    temp.setAutoRemove(false);
    if (!temp.open())
        return false;
    m_tempPath = temp.fileName();
    temp.close();
    // The workbook file is created afresh so that it gets the usual permissions, not the temporary's 0600.
    QFile::remove(m_tempPath);
    // The library only records the name here; the file is written when the workbook is closed.
    m_workbook = workbook_new(QFile::encodeName(m_tempPath).constData());
    if (!m_workbook)
        return false;
    // A null name gives the library's default sheet name.
    m_worksheet = workbook_add_worksheet(m_workbook, nullptr);
    return m_worksheet != nullptr;
}

bool WorkbookWriter::SetCell(int row, int column, const QString& text)
{
    // False before Open, after SaveAndQuit, and for row or column 0.
    if (!m_worksheet || row < 1 || column < 1)
        return false;
    // write_string never reads the text as a formula or a number.
    const QByteArray utf8 = text.toUtf8();
    // Converts to the library's zero-based indices; (1, 1) is cell A1.
    return worksheet_write_string(m_worksheet, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(), nullptr) ==
           LXW_NO_ERROR;
}

bool WorkbookWriter::SetCell(int row, int column, int value)
{
    // 42 is stored as the text "42", not a number.
    return SetCell(row, column, QString::number(value));
}

bool WorkbookWriter::SaveAndQuit(const QString& path)
{
    if (!m_workbook)
        return false;
    const lxw_error rc = workbook_close(m_workbook);
    // Cleared before checking the result so the destructor never closes the workbook twice.
    m_workbook = nullptr;
    m_worksheet = nullptr;
    if (rc != LXW_NO_ERROR)
        return false;
    const QByteArray from = QFile::encodeName(m_tempPath);
    const QByteArray to = QFile::encodeName(QDir::toNativeSeparators(path));
    // On failure m_tempPath stays set and the destructor deletes the temporary; the target is left
    // as it was.
    if (std::rename(from.constData(), to.constData()) != 0)
        return false;
    m_tempPath.clear();
    return true;
}

bool ExportModelToExcel(const QString& path, QStandardItemModel* model)
{
    if (!model)
        return false;
    WorkbookWriter writer;
    // When Open fails, ok is false, so the loops and SaveAndQuit are all skipped.
    bool ok = writer.Open(path);
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    for (int i = 0; ok && i < columns; ++i) {
        const QStandardItem* header = model->horizontalHeaderItem(i);
        ok = writer.SetCell(1, i + 1, header ? header->text() : QString());
    }
    for (int j = 0; ok && j < rows; ++j) {
        for (int k = 0; ok && k < columns; ++k) {
            const QStandardItem* item = model->item(j, k);
            // Model row 0, column 0 lands in row 2, column 1, that is cell A2, under the header
            // row.
            ok = writer.SetCell(j + 2, k + 1, item ? item->text() : QString());
        }
    }
    // Short-circuits, so a failed cell skips saving and the destructor discards the temporary.
    ok = ok && writer.SaveAndQuit(path);
    if (!ok)
        NELTA_LOG(NELTA_DBG_ERROR, "workbook not written: %s", qUtf8Printable(path));
    return ok;
}
