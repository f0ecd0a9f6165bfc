/*
 * Exercises the table model, delegate and header built on INeltaData rows. The model keeps its own
 * hold on loaded rows, takes column values from GetColumnData, and stores a check state per row
 * that follows the rows through sorting. A Table fixture wires a check-box header, sorting and a
 * delegate with two action buttons in column 3. Each Row counts itself in g_alive, and cleanup
 * requires the count back at zero, so every test must leave no row held.
 */
#include <NeltaCore.h>
#include <NeltaInfraAPI.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

#include <atomic>
#include <vector>

namespace
{

// Number of Row objects not yet destroyed; it is checked to be zero after every test.
std::atomic<int> g_alive{0};

class Row : public INeltaData
{
public:
    Row(unsigned id, const QString& name) : INeltaData(99, id), name(name) { ++g_alive; }
    QString name;

protected:
    // Protected, so code outside the class hierarchy cannot delete a row directly.
    ~Row() override { --g_alive; }
};

class RowModel : public NeltaTableDataModel
{
    Q_OBJECT
public:
    explicit RowModel(QObject* parent = nullptr) : NeltaTableDataModel(nullptr, parent)
    {
        // Column 0, where the check box is clicked, has an empty label, and column 3 has none.
        SetHeaderLabels({{0, QString()}, {1, QStringLiteral("Id")}, {2, QStringLiteral("Name")}});
    }
    // Four columns: check box, id, name, and the action-button column 3, which holds no data.
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 4; }
    QVariant GetColumnData(INeltaData* row, int column) const override
    {
        // A null row gives an empty value, as do columns 0 and 3.
        if (!row)
            return QVariant();
        switch (column) {
        case 1:
            // The id goes out as a number, so ids compare numerically when sorted.
            return row->GetID();
        case 2:
            return static_cast<Row*>(row)->name;
        default:
            return QVariant();
        }
    }
};

INeltaList* MakeRows(const QList<QPair<unsigned, QString>>& rows)
{
    INeltaList* list = INeltaList::CreateObject();
    for (const auto& r : rows)
        list->Add(new Row(r.first, r.second), true, false);
    return list;
}

// Loads rows the way the consoles do: a fresh list handed over and released at once.
void Fill(NeltaDataModel& model, const QList<QPair<unsigned, QString>>& rows)
{
    INeltaList* list = MakeRows(rows);
    // The list is released right after this call, so the model has to hold the rows on its own.
    model.SetupModelData(list);
    list->Release();
}

// A table as the consoles set one up: header with check box, model, delegate with action buttons.
struct Table {
    QTableView view;
    RowModel model;
    INFRA::TableHeaderView* header = nullptr;
    NeltaTableDelegate* delegate = nullptr;
    std::vector<ActionInfo> buttons{ActionInfo(QString(), QString(), QString(), QPixmap(), QPixmap(), QPixmap(), 20, 1,
                                               4, false, -1, false, false, QString()),
                                    ActionInfo(QString(), QString(), QString(), QPixmap(), QPixmap(), QPixmap(), 20, 1,
                                               4, false, -1, false, false, QString())};

    Table()
    {
        header = new INFRA::TableHeaderView(0, Qt::Horizontal, &view);
        // Later checks find column 3 unsortable and column 1 sortable, so the columns listed here
        // are kept out of sorting.
        header->setSortableColumns({0, 3}, 4, true);
        view.setHorizontalHeader(header);
        view.setSortingEnabled(true);
        delegate = new NeltaTableDelegate(&view, &view);
        delegate->SetActionButtonRepo(
            [this](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
                // Only column 3 gets the two buttons, and every other cell gets null; buttons
                // lives in the fixture, so the pointer stays valid as long as the Table.
                return index.column() == 3 ? &buttons : nullptr;
            });
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(500, 300);
        // Two 20 px buttons, each after a 4 px gap, end at 48 px and fit in 120.
        view.horizontalHeader()->resizeSection(3, 120);
        // Without stretch the last section keeps its 120 px, so offsets from the cell's left edge
        // stay predictable.
        view.horizontalHeader()->setStretchLastSection(false);
        view.show();
    }
};

} // namespace

class TestTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { QCOMPARE(g_alive.load(), 0); }
    void rowsStayValidWhileShown();
    void checkRoleAndCounts();
    void sortingMovesChecksAlong_data();
    void sortingMovesChecksAlong();
    void actionButtonReportsPosition_data();
    void actionButtonReportsPosition();
    void checkColumnClickTogglesRow();
    void headerCheckBoxAndUnsortableColumns();
};

void TestTable::rowsStayValidWhileShown()
{
    RowModel model;
    INeltaList* list = MakeRows({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    model.SetupModelData(list);
    // The caller drops its list at once; the model keeps its rows.
    list->Release();
    QCOMPARE(model.GetRowCount(), 2);
    // Both rows are still alive after the release, held by the model.
    QCOMPARE(g_alive.load(), 2);
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("b"));
    QCOMPARE(model.GetRowData(0)->GetID(), 1u);
    // Rows past the end or below zero give null.
    QVERIFY(!model.GetRowData(2));
    QVERIFY(!model.GetRowData(-1));
    QVERIFY(!model.data(model.index(0, 0)).isValid());

    // A null list is ignored, and the rows already loaded stay.
    model.SetupModelData(nullptr);
    QCOMPARE(model.GetRowCount(), 2);
    // Clear(true) drops the model's rows along with its hold on them, bringing g_alive back to
    // zero.
    model.Clear(true);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(g_alive.load(), 0);

    INeltaList* again = MakeRows({{3, QStringLiteral("c")}});
    {
        // Destroying the model lets go of the rows it still holds, so the cleanup check passes
        // without a Clear.
        RowModel scoped;
        scoped.SetupModelData(again);
        again->Release();
    }
}

void TestTable::checkRoleAndCounts()
{
    RowModel model;
    Fill(model, {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The check is set through Qt::UserRole + 1000 and read back through 1256, the same role since
    // Qt::UserRole is 256; the one setData emits one dataChanged.
    QVERIFY(model.setData(model.index(1, 0), true, Qt::UserRole + 1000));
    QCOMPARE(model.data(model.index(1, 0), 1256).toBool(), true);
    QCOMPARE(model.GetDetailCheckedCount(), 1);
    QCOMPARE(changed.count(), 1);
    model.SetAllItemCheckState(true);
    QCOMPARE(model.GetDetailCheckedCount(), 3);
    model.SetAllItemCheckState(false);
    QCOMPARE(model.GetDetailCheckedCount(), 0);
    // RefreshColume reports column 2 from the first row to the last, which is row 2 of three.
    model.RefreshColume(2);
    QCOMPARE(changed.last().at(0).toModelIndex().column(), 2);
    QCOMPARE(changed.last().at(1).toModelIndex().row(), 2);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // Labels given for column 2 alone replace only that label.
    model.SetHeaderLabels({{2, QStringLiteral("Nom")}});
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Nom"));
}

void TestTable::sortingMovesChecksAlong_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<unsigned>>("ids");
    // Ids sort as numbers (10 after 9), names as text.
    QTest::newRow("id ascending") << 1 << int(Qt::AscendingOrder) << QList<unsigned>{2, 9, 10};
    QTest::newRow("id descending") << 1 << int(Qt::DescendingOrder) << QList<unsigned>{10, 9, 2};
    // Names sort alpha, beta, gamma, which are ids 9, 10 and 2.
    QTest::newRow("name ascending") << 2 << int(Qt::AscendingOrder) << QList<unsigned>{9, 10, 2};
}

void TestTable::sortingMovesChecksAlong()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QList<unsigned>, ids);
    RowModel model;
    Fill(model, {{10, QStringLiteral("beta")}, {2, QStringLiteral("gamma")}, {9, QStringLiteral("alpha")}});
    // Row 1 holds id 2 before sorting; its check and the persistent index must follow it.
    model.SetItemCheckState(1, true);
    QPersistentModelIndex tracked = model.index(1, 2);
    model.sort(column, Qt::SortOrder(order));
    for (int row = 0; row < ids.size(); ++row)
        QCOMPARE(model.GetRowData(row)->GetID(), ids.at(row));
    // The checked row is wherever id 2 lands, for example row 0 for ids ascending and row 2 for
    // ids descending.
    const int checkedRow = ids.indexOf(2);
    QVERIFY(model.IsItemChecked(checkedRow));
    QCOMPARE(model.GetDetailCheckedCount(), 1);
    // The sort updates persistent indexes, so tracked now points at id 2's new row.
    QCOMPARE(tracked.row(), checkedRow);
}

void TestTable::actionButtonReportsPosition_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("position");
    // Buttons of 20 px after a 4 px gap each: [4, 24) and [28, 48).
    QTest::newRow("first button") << 10 << 0;
    QTest::newRow("second button") << 35 << 1;
    // 26 falls in the gap [24, 28) and 80 lies past 48, so neither triggers.
    QTest::newRow("between buttons") << 26 << -1;
    QTest::newRow("past the buttons") << 80 << -1;
}

void TestTable::actionButtonReportsPosition()
{
    QFETCH(int, x);
    QFETCH(int, position);
    Table table;
    Fill(table.model, {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QSignalSpy triggered(table.delegate, &NeltaDelegate::SignalActionTriggered);
    const QRect cell = table.view.visualRect(table.model.index(1, 3));
    // Clicks row 1's action cell x pixels from its left edge, at its vertical middle.
    QTest::mouseClick(table.view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() + x, cell.center().y()));
    if (position < 0) {
        QCOMPARE(triggered.count(), 0);
        return;
    }
    QCOMPARE(triggered.count(), 1);
    // The signal carries the view, the clicked index and the button's position, counted from 0.
    QCOMPARE(triggered.at(0).at(0).value<QAbstractItemView*>(), static_cast<QAbstractItemView*>(&table.view));
    QCOMPARE(triggered.at(0).at(1).value<QModelIndex>().row(), 1);
    QCOMPARE(triggered.at(0).at(2).toInt(), position);
}

void TestTable::checkColumnClickTogglesRow()
{
    Table table;
    Fill(table.model, {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    QSignalSpy toggled(table.delegate, &NeltaDelegate::SignalItemCheckStateChange);
    const QPoint box = table.view.visualRect(table.model.index(0, 0)).center();
    // A click in the middle of column 0 toggles only that row's check and emits once.
    QTest::mouseClick(table.view.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(toggled.count(), 1);
    QVERIFY(table.model.IsItemChecked(0));
    QVERIFY(!table.model.IsItemChecked(1));
    QTest::mouseClick(table.view.viewport(), Qt::LeftButton, Qt::NoModifier, box);
    QCOMPARE(toggled.count(), 2);
    QVERIFY(!table.model.IsItemChecked(0));
}

void TestTable::headerCheckBoxAndUnsortableColumns()
{
    Table table;
    Fill(table.model, {{10, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    QVERIFY(QTest::qWaitForWindowExposed(&table.view));
    INFRA::TableHeaderView* header = table.header;
    QSignalSpy checks(header, &INFRA::TableHeaderView::checkStausChange);
    // This connection lets the header's check box drive the model's check-all slot.
    connect(header, &INFRA::TableHeaderView::checkStausChange, &table.model, &NeltaDataModel::SetAllItemCheckState);

    const auto sectionCenter = [header](int section) {
        return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                      header->height() / 2);
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, sectionCenter(0));
    QCOMPARE(checks.count(), 1);
    QCOMPARE(checks.at(0).at(0).toBool(), true);
    QCOMPARE(table.model.GetDetailCheckedCount(), 2);
    // Setting the state in code emits nothing; only clicks do.
    header->setChecked(Qt::PartiallyChecked);
    QCOMPARE(checks.count(), 1);
    // From partly checked a click ticks everything.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, sectionCenter(0));
    QCOMPARE(checks.last().at(0).toBool(), true);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, sectionCenter(0));
    QCOMPARE(checks.last().at(0).toBool(), false);
    QCOMPARE(table.model.GetDetailCheckedCount(), 0);

    const unsigned firstBefore = table.model.GetRowData(0)->GetID();
    // A click on unsortable column 3 leaves the row order as it was.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, sectionCenter(3));
    QCOMPARE(table.model.GetRowData(0)->GetID(), firstBefore);
    QVERIFY(header->IsSortableColumn(1));
    QVERIFY(!header->IsSortableColumn(3));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, sectionCenter(1));
    QTRY_COMPARE(header->sortIndicatorSection(), 1);
    // The first row is id 2 when ascending and id 10 when descending, whichever order the click
    // picked, since ids compare as numbers.
    QCOMPARE(table.model.GetRowData(0)->GetID(), header->sortIndicatorOrder() == Qt::AscendingOrder ? 2u : 10u);
}

QTEST_MAIN(TestTable)
#include "tst_infra_table.moc"
