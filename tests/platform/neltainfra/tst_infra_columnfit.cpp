// Columns fitted to their texts: new rows are measured alone, a wide one still widens its column, a reset, sort or
// language change fits once per turn of the event loop, and a resize never takes a stretched last column's room.

#include "ColumnFit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

namespace
{

constexpr int kRows = 300;
constexpr int kColumns = 3;

// Counts what the fit asks it to measure, row by row.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured[index.row()];
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable QHash<int, int> measured;
};

QList<QStandardItem*> Row(const QString& text)
{
    QList<QStandardItem*> row;
    for (int column = 0; column < kColumns; ++column)
        row << new QStandardItem(text);
    return row;
}

} // namespace

class TestColumnFit : public QObject
{
    Q_OBJECT

    QStandardItemModel m_model;
    std::unique_ptr<QTableView> m_view;
    CountingDelegate* m_delegate = nullptr;

    void Open()
    {
        m_model.clear();
        m_model.setHorizontalHeaderLabels({"a", "b", "c"});
        for (int row = 0; row < kRows; ++row)
            m_model.appendRow(Row(QStringLiteral("cell %1").arg(row)));
        m_view = std::make_unique<QTableView>();
        m_delegate = new CountingDelegate(m_view.get());
        m_view->setItemDelegate(m_delegate);
        m_view->setModel(&m_model);
        m_view->resize(500, 300);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        INFRA::KeepColumnsFitted(m_view.get());
        QCoreApplication::processEvents();
        m_delegate->measured.clear();
    }

    int Width(int column) const { return m_view->horizontalHeader()->sectionSize(column); }

private slots:
    void cleanup() { m_view.reset(); }

    // A table with 9 000 rows measured up to 1 000 rows of each column for each new row, and held the window for
    // seconds.
    void newRowsAreMeasuredAlone_data()
    {
        QTest::addColumn<int>("added");
        QTest::newRow("one row") << 1;
        QTest::newRow("a burst of rows") << 20;
    }

    void newRowsAreMeasuredAlone()
    {
        QFETCH(int, added);
        Open();
        // The rows come in one signal, their texts already set, as the consoles' models add them.
        QList<QStandardItem*> rows;
        for (int i = 0; i < added; ++i)
            rows << new QStandardItem(QStringLiteral("new %1").arg(i));
        m_model.invisibleRootItem()->insertRows(kRows, rows);
        QVERIFY(!m_delegate->measured.isEmpty());
        for (auto it = m_delegate->measured.cbegin(); it != m_delegate->measured.cend(); ++it) {
            QVERIFY2(it.key() >= kRows, qPrintable(QStringLiteral("old row %1 measured again").arg(it.key())));
            QVERIFY(it.value() <= kColumns);
        }
        QCOMPARE(m_delegate->measured.size(), added);
    }

    void wideNewRowWidens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("widens");
        QTest::newRow("narrow") << QStringLiteral("x") << false;
        QTest::newRow("wide") << QStringLiteral("a text wider than the column") << true;
    }

    void wideNewRowWidens()
    {
        QFETCH(QString, text);
        QFETCH(bool, widens);
        Open();
        QList<int> before;
        for (int column = 0; column < kColumns; ++column)
            before << Width(column);
        m_model.appendRow(Row(text));
        for (int column = 0; column < kColumns; ++column) {
            QCOMPARE(Width(column) > before[column], widens);
            // As wide as the view's own measure of the column wants, and never narrower than before.
            QVERIFY(Width(column) >= before[column]);
            QCOMPARE(
                Width(column),
                qMax(before[column], static_cast<const QAbstractItemView*>(m_view.get())->sizeHintForColumn(column)));
        }
    }

    void wholeFitOncePerTurn_data()
    {
        QTest::addColumn<int>("changes");
        QTest::newRow("a sort") << 1;
        QTest::newRow("a language change and a sort") << 4;
    }

    // A reset, a sort or new header texts fit every column, however many come in one turn.
    void wholeFitOncePerTurn()
    {
        QFETCH(int, changes);
        Open();
        for (int i = 0; i < changes; ++i) {
            if (i % 2)
                m_model.setHorizontalHeaderLabels({"a", "b", "c" + QString(i, QLatin1Char('c'))});
            else
                m_model.sort(0, i % 4 ? Qt::AscendingOrder : Qt::DescendingOrder);
        }
        QVERIFY(m_delegate->measured.isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!m_delegate->measured.isEmpty());
        for (auto it = m_delegate->measured.cbegin(); it != m_delegate->measured.cend(); ++it)
            QVERIFY2(it.value() <= kColumns, qPrintable(QStringLiteral("row %1: %2").arg(it.key()).arg(it.value())));
        // A longer header after the fit widens its column.
        m_model.setHorizontalHeaderLabels({"a", "b", "a header text wider than its column was"});
        QCoreApplication::processEvents();
        QVERIFY(Width(2) >= m_view->horizontalHeader()->sectionSizeHint(2));
    }

    // A stretched last column keeps the room its text wants when the view shrinks, and shows whole scrolled fully
    // right.
    void resizeKeepsTheLastColumn()
    {
        Open();
        m_view->horizontalHeader()->setStretchLastSection(true);
        m_model.setHorizontalHeaderLabels({"a", "b", "Verbindungsstatus of a long last column"});
        QCoreApplication::processEvents();
        QHeaderView* header = m_view->horizontalHeader();
        const int wanted = header->sectionSizeHint(2);
        QVERIFY(Width(2) >= wanted);
        for (int width : {900, 200, 350}) {
            m_view->resize(width, 300);
            QCoreApplication::processEvents();
            QVERIFY2(Width(2) >= wanted, qPrintable(QStringLiteral("%1 wide: %2").arg(width).arg(Width(2))));
            QScrollBar* bar = m_view->horizontalScrollBar();
            bar->setValue(bar->maximum());
            QCoreApplication::processEvents();
            QVERIFY(header->sectionViewportPosition(2) + Width(2) <= header->viewport()->width() + 1);
            QVERIFY(Width(0) >= static_cast<const QAbstractItemView*>(m_view.get())->sizeHintForColumn(0));
        }
    }
};

QTEST_MAIN(TestColumnFit)
#include "tst_infra_columnfit.moc"
