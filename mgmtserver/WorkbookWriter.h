#pragma once

#include <QString>

class QStandardItemModel;
struct lxw_workbook;
struct lxw_worksheet;

// One workbook export: a new .xlsx with one worksheet, written under a temporary name and moved onto
// the chosen path only when complete, so a failed export never leaves a half-written file behind.
class WorkbookWriter
{
public:
    WorkbookWriter() = default;
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    bool Open(const QString& path);
    // Rows and columns count from 1. Every value is stored as text, a leading "=" included.
    bool SetCell(int row, int column, const QString& text);
    bool SetCell(int row, int column, int value);
    bool SaveAndQuit(const QString& path);

private:
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_worksheet = nullptr;
    QString m_tempPath;
};

// Row 1: the model's horizontal headers; model row j goes to row j + 2, column k to column k + 1.
bool ExportModelToExcel(const QString& path, QStandardItemModel* model);
