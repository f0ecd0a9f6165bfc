/*
 * Builds and refreshes the record server tables. Each SetUp function gives a QTableView a custom
 * header, shared view settings, a model, a delegate with action buttons in one column, and column
 * widths. The created objects are handed back through reference arguments. The Refresh functions
 * fetch lists with LxSR calls, replace the models' rows and release the list, and ShowStreams
 * fills the stream model from one channel.
 */
#include "BraskTables.h"

#include "BraskActionButtons.h"
#include "BraskChnDelegate.h"
#include "BraskChnModel.h"
#include "BraskDiskDelegate.h"
#include "BraskDiskModel.h"
#include "BraskDiskStatusDelegate.h"
#include "BraskDiskStatusModel.h"
#include "BraskStreamModel.h"
#include "ColumnFit.h"
#include "INeltaList.h"
#include "INeltaText.h"
#include "LxSRecord.h"
#include "TableHeaderView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVector>

namespace
{
// The wait passed to every LxSR fetch below, in milliseconds.
constexpr unsigned kWaitMs = 5000;
} // namespace

namespace BraskTables
{

NeltaDelegate::ActionButtonRepo ButtonsAt(int column, std::vector<ActionInfo>* buttons)
{
    // Hands the button list only to cells in the given column; every other cell gets null and so
    // shows no buttons. The list pointer must outlive the delegate, which is why callers pass
    // statics.
    return [column, buttons](QAbstractItemView*, const QStyleOptionViewItem&,
                             const QModelIndex& index) -> std::vector<ActionInfo>* {
        return index.column() == column ? buttons : nullptr;
    };
}

INFRA::TableHeaderView* SetUpHeader(QTableView* view, const QSet<int>& unsortable, int columns)
{
    // The header is parented to the view, so Qt deletes it with the view, and it replaces the
    // default horizontal header.
    INFRA::TableHeaderView* header = new INFRA::TableHeaderView(0, Qt::Horizontal, view);
    header->setDefaultAlignment(Qt::AlignLeft);
    header->setSortableColumns(unsortable, columns, true);
    view->setHorizontalHeader(header);
    return header;
}

void SetUpView(QTableView* view)
{
    view->verticalHeader()->hide();
    // Rows are 20 px high; the vertical header is hidden but still sets their height.
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(false);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; with SelectRows and SingleSelection, one whole row is
    // chosen at a time.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->show();
}

void Install(QTableView* view, QAbstractItemDelegate* delegate, QAbstractItemModel* model,
             std::initializer_list<std::pair<int, int>> widths)
{
    view->setItemDelegate(delegate);
    view->setAlternatingRowColors(true);
    // The model is set before the widths are applied, because column widths need the model's
    // columns to exist.
    view->setModel(model);
    view->show();
    for (const auto& width : widths)
        view->setColumnWidth(width.first, width.second);
    // Column 0 keeps its set width and cannot be resized by the user.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // New rows and header texts (another language) may need more room than the designed widths.
    INFRA::KeepColumnsFitted(view);
}

void SetUpDiskTable(QTableView* view, QObject* owner, INFRA::TableHeaderView*& header, BraskDiskModel*& model,
                    BraskDiskDelegate*& delegate)
{
    header = SetUpHeader(view, {0, 4}, BraskDiskModel::kColumnCount);
    // The model starts with no rows; the Refresh functions fill it later.
    model = new BraskDiskModel(nullptr, owner);
    SetUpView(view);
    delegate = new BraskDiskDelegate(view, owner);
    // Static, so the buttons are built once and live as long as the program, as ButtonsAt
    // requires.
    static std::vector<ActionInfo> buttons = BraskActionButtons::Make({"icon_diskstatus.png", "information.png"});
    delegate->SetActionButtonRepo(ButtonsAt(4, &buttons));
    Install(view, delegate, model, {{0, 40}, {1, 120}, {2, 120}, {3, 200}});
}

void SetUpChannelTable(QTableView* view, QObject* owner, INFRA::TableHeaderView*& header, BraskChnModel*& model,
                       BraskChnDelegate*& delegate)
{
    header = SetUpHeader(view, {4}, BraskChnModel::kColumnCount);
    model = new BraskChnModel(nullptr, owner);
    SetUpView(view);
    delegate = new BraskChnDelegate(view, owner);
    static std::vector<ActionInfo> buttons = BraskActionButtons::Make({"information.png"});
    delegate->SetActionButtonRepo(ButtonsAt(4, &buttons));
    Install(view, delegate, model, {{0, 50}, {2, 150}, {3, 150}, {6, 120}});
}

void SetUpDiskStatusTable(QTableView* view, QObject* owner, INFRA::TableHeaderView*& header,
                          BraskDiskStatusModel*& model, BraskDiskStatusDelegate*& delegate)
{
    header = SetUpHeader(view, {5}, BraskDiskStatusModel::kColumnCount);
    model = new BraskDiskStatusModel(nullptr, owner);
    SetUpView(view);
    delegate = new BraskDiskStatusDelegate(view, owner);
    static std::vector<ActionInfo> buttons = BraskActionButtons::Make({"icon_diskstatus.png", "information.png"});
    delegate->SetActionButtonRepo(ButtonsAt(5, &buttons));
    Install(view, delegate, model, {{0, 40}, {1, 80}, {2, 100}, {6, 120}, {7, 150}});
}

bool RefreshDisks(const char* url, BraskDiskModel* disks, BraskDiskStatusModel* diskStatus)
{
    INeltaList* list = nullptr;
    // Success is judged by whether a list came back.
    LxSRGetDiskInfo(url, 0, &list, kWaitMs);
    if (!list)
        return false;
    // When either model is missing, the list is fetched and released without touching any table,
    // and true is still returned.
    if (disks && diskStatus) {
        // The operator's ticks outlive the refresh for every disk still listed.
        QVector<unsigned> ticked;
        // Checked rows are remembered by disk ID, because row positions can change after the
        // reload.
        for (int row = 0; row < disks->GetRowCount(); ++row) {
            INeltaData* disk = disks->GetRowData(row);
            if (disk && disks->IsItemChecked(row))
                ticked << disk->GetID();
        }
        disks->Clear(true);
        diskStatus->Clear(true);
        // Both models are filled from the same list, so both tables show the same disks.
        disks->SetupModelData(list);
        diskStatus->SetupModelData(list);
        // IDs that are no longer listed are dropped. For example, if disks 2 and 5 were ticked and
        // only 5 comes back, only disk 5's row is ticked again.
        for (int row = 0; row < disks->GetRowCount(); ++row) {
            INeltaData* disk = disks->GetRowData(row);
            if (disk && ticked.contains(disk->GetID()))
                disks->SetItemCheckState(row, true);
        }
    }
    // The list is released only after both models have been set up from it.
    list->Release();
    return true;
}

bool RefreshChannels(const char* url, BraskChnModel* channels)
{
    if (!channels)
        return false;
    INeltaList* list = nullptr;
    LxSRGetChanInfo(url, 0, &list, kWaitMs);
    if (!list)
        return false;
    channels->Clear(true);
    channels->SetupModelData(list);
    list->Release();
    return true;
}

bool RefreshCuids(const char* url, QComboBox* box)
{
    // The current text is saved before the box is cleared so the selection can survive the
    // refresh. If the fetch fails, the box is left empty.
    const QString kept = box->currentText();
    box->clear();
    INeltaList* list = nullptr;
    LxSRGetCUIDInfo(url, 0, &list, kWaitMs);
    if (!list)
        return false;
    for (int i = 0; i < list->GetCount(); ++i) {
        // Entries that are not text objects are skipped.
        if (INeltaText* text = dynamic_cast<INeltaText*>(list->GetAt(i)))
            box->addItem(QString::fromUtf8(text->GetText()));
    }
    list->Release();
    const int found = box->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Falls back to the first entry when the old text is no longer listed.
    box->setCurrentIndex(found >= 0 ? found : 0);
    return true;
}

bool ShowStreams(IDalixChanInfo* channel, BraskStreamModel* streams, QLabel* label)
{
    // Returns false without touching the table when the channel or the model is missing, or the
    // channel has no streams.
    if (!channel || !streams || channel->GetStreamNum() == 0)
        return false;
    INeltaList* list = INeltaList::CreateObject();
    // Only the first two stream slots are read, whatever GetStreamNum reports, and empty slots are
    // skipped.
    for (unsigned i = 0; i < 2; ++i) {
        if (IDalixStreamInfo* info = channel->GetStreamInfo(i))
            list->Add(info, false, false);
    }
    label->setText(QStringLiteral("CUID : %1").arg(QString::fromUtf8(channel->GetCUID())));
    streams->Clear(true);
    streams->SetupModelData(list);
    list->Release();
    return true;
}

} // namespace BraskTables
