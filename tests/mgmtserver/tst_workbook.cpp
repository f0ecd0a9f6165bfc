/*
 * Checks ExportModelToExcel and WorkbookWriter by writing workbooks from small item models and
 * reading them back with XlsxReader. Row 1 of a sheet holds the model's header labels and data
 * rows follow from row 2, with 1-based columns. Every written cell must come back as a plain
 * string, never a formula, and no hidden temporary file may be left in the folder.
 */
#include "WorkbookWriter.h"
#include "XlsxReader.h"

#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestWorkbook : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Builds a rows by headers model owned by parent; columns a row does not fill stay empty.
    static QStandardItemModel* Model(const QStringList& headers, const QList<QStringList>& rows, QObject* parent)
    {
        auto* model = new QStandardItemModel(rows.size(), headers.size(), parent);
        model->setHorizontalHeaderLabels(headers);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                model->setItem(r, c, new QStandardItem(rows[r][c]));
        return model;
    }

    QStringList HiddenFiles() const
    {
        // Hidden entries whose names start with a dot, files only.
        return QDir(m_dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void layout_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("no rows") << QList<QStringList>();
        // The "[::1]" row checks that IPv6 text in brackets is written unchanged.
        QTest::newRow("three clients") << QList<QStringList>{
            {"127.0.0.1:5001", "admin", "2026-12-14 10:00:00"},
            {"127.0.0.1:5002", "admin", "2026-12-14 10:00:01"},
            {"[::1]:5003", "admin", "---"},
        };
        // Cell texts are never read as formulas or numbers.
        QTest::newRow("formula-like and numeric texts") << QList<QStringList>{
            {"=HYPERLINK(\"http://x\")", "+1", "0042"},
            {"-2", "@SUM(A1)", "Grüße <&>"},
        };
    }
    void layout()
    {
        QFETCH(QList<QStringList>, rows);
        const QStringList headers{"Address", "Account", "Logged on at"};
        QStandardItemModel* model = Model(headers, rows, this);
        // Each row writes its own file named after its data tag, so rows do not overwrite each
        // other.
        const QString path = m_dir.filePath(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
        QVERIFY(ExportModelToExcel(path, model));

        XlsxReader book;
        QVERIFY(book.Open(path));
        QCOMPARE(book.RowCount(), rows.size() + 1);
        QCOMPARE(book.ColumnCount(), 3);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(book.At(1, c + 1).text, headers[c]);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < 3; ++c) {
                const XlsxReader::Cell cell = book.At(r + 2, c + 1);
                QCOMPARE(cell.text, rows[r][c]);
                // "s" is the OOXML shared-string cell type, so even numeric-looking texts such as
                // "0042" stay strings.
                QCOMPARE(cell.type, QStringLiteral("s"));
                QVERIFY(!cell.formula);
            }
        }
        // No temporary file is left beside the workbook.
        QCOMPARE(HiddenFiles(), QStringList());
    }

    void existingFileReplaced()
    {
        const QString path = m_dir.filePath(QStringLiteral("again.xlsx"));
        QVERIFY(ExportModelToExcel(path, Model({"A", "B"}, {{"1", "2"}, {"3", "4"}}, this)));
        QVERIFY(ExportModelToExcel(path, Model({"C"}, {{"5"}}, this)));
        XlsxReader book;
        QVERIFY(book.Open(path));
        // One header row plus one data row and a single column: nothing of the first, larger
        // export remains.
        QCOMPARE(book.RowCount(), 2);
        QCOMPARE(book.ColumnCount(), 1);
        QCOMPARE(book.At(1, 1).text, QStringLiteral("C"));
        QCOMPARE(book.At(2, 1).text, QStringLiteral("5"));
    }

    // A failed export leaves no file and no half-written file behind.
    void failures()
    {
        // A missing parent directory fails the export instead of being created.
        QVERIFY(!ExportModelToExcel(m_dir.filePath(QStringLiteral("missing/dir/x.xlsx")), Model({"A"}, {}, this)));
        QVERIFY(!ExportModelToExcel(m_dir.filePath(QStringLiteral("null.xlsx")), nullptr));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("null.xlsx"))));
        QVERIFY(!ExportModelToExcel(QString(), Model({"A"}, {}, this)));
        WorkbookWriter writer;
        // A writer that was never opened refuses cells and saving.
        QVERIFY(!writer.SetCell(1, 1, QStringLiteral("x")));
        QVERIFY(!writer.SaveAndQuit(m_dir.filePath(QStringLiteral("never.xlsx"))));
        QVERIFY(writer.Open(m_dir.filePath(QStringLiteral("rows.xlsx"))));
        // Rows start at 1, so row 0 is refused even once the writer is open.
        QVERIFY(!writer.SetCell(0, 1, QStringLiteral("x")));
        // An integer value is accepted as well as text.
        QVERIFY(writer.SetCell(1, 1, 7));
    }

    // Slots run in the order declared, so this runs after failures and catches a temporary file
    // any failed export left behind.
    void noTemporaryLeft() { QCOMPARE(HiddenFiles(), QStringList()); }
};

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
