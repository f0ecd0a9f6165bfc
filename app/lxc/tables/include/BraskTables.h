#pragma once

#include "ActionInfo.h"
#include "NeltaDelegate.h"

#include <QSet>

#include <initializer_list>
#include <utility>
#include <vector>

class BraskChnDelegate;
class BraskChnModel;
class BraskDiskDelegate;
class BraskDiskModel;
class BraskDiskStatusDelegate;
class BraskDiskStatusModel;
class BraskStreamModel;
class IDalixChanInfo;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QComboBox;
class QLabel;
class QObject;
class QTableView;

namespace INFRA
{
class TableHeaderView;
}

// What the record-server windows do alike with their tables: set them up and refill them from the engine.
namespace BraskTables
{
// The button list of one column; every other column has none.
NeltaDelegate::ActionButtonRepo ButtonsAt(int column, std::vector<ActionInfo>* buttons);
// A left-aligned header with a check box, installed on the view; unsortable lists the columns not sorted.
INFRA::TableHeaderView* SetUpHeader(QTableView* view, const QSet<int>& unsortable, int columns);
// No vertical header, no grid, sorting, one row selected at a time, no editing.
void SetUpView(QTableView* view);
// Delegate and model on the view, alternating rows, column widths; column 0 (the check box) keeps its width.
// The given widths are where the columns start: each grows to its header text and to the cells shown, within half
// the screen, whenever rows come or the header texts change.
void Install(QTableView* view, QAbstractItemDelegate* delegate, QAbstractItemModel* model,
             std::initializer_list<std::pair<int, int>> widths);

// The disk, channel and disk-status tables look the same wherever they are shown: header, model and delegate
// made with owner as their parent and installed on view.
void SetUpDiskTable(QTableView* view, QObject* owner, INFRA::TableHeaderView*& header, BraskDiskModel*& model,
                    BraskDiskDelegate*& delegate);
void SetUpChannelTable(QTableView* view, QObject* owner, INFRA::TableHeaderView*& header, BraskChnModel*& model,
                       BraskChnDelegate*& delegate);
void SetUpDiskStatusTable(QTableView* view, QObject* owner, INFRA::TableHeaderView*& header,
                          BraskDiskStatusModel*& model, BraskDiskStatusDelegate*& delegate);

// Each refill asks the engine at url (null: this machine) and leaves the tables as they were when no list
// comes back; true when one came back.
bool RefreshDisks(const char* url, BraskDiskModel* disks, BraskDiskStatusModel* diskStatus);
bool RefreshChannels(const char* url, BraskChnModel* channels);
// Refills the CUID box, keeping the chosen CUID when it is still there.
bool RefreshCuids(const char* url, QComboBox* box);
// Shows streams 0 and 1 of a channel and "CUID : <cuid>" in label; false (nothing changed) without streams.
bool ShowStreams(IDalixChanInfo* channel, BraskStreamModel* streams, QLabel* label);
} // namespace BraskTables
