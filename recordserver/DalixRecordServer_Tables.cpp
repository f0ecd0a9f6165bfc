/*
 * Sets up the window's tables, each from a header, a model parented to the window, a prepared view
 * and a delegate joined by Install. The disk, channel and disk-status tables go through shared
 * helpers. The stream, block and record-file tables are built here step by step, and the block and
 * record-file delegates also get a play-button set for one column. SetAllHeaderLabels refreshes
 * the header texts of whichever models exist.
 */
#include "DalixRecordServer.h"
#include "ui_DalixRecordServer.h"

#include "BraskActionButtons.h"
#include "BraskBlockDelegate.h"
#include "BraskBlockModel.h"
#include "BraskChnDelegate.h"
#include "BraskChnModel.h"
#include "BraskDiskDelegate.h"
#include "BraskDiskModel.h"
#include "BraskDiskStatusDelegate.h"
#include "BraskDiskStatusModel.h"
#include "BraskRecordFileDelegate.h"
#include "BraskRecordFileModel.h"
#include "BraskStreamDelegate.h"
#include "BraskStreamModel.h"
#include "BraskTables.h"
#include "TableHeaderView.h"

#include <QHeaderView>
#include <QTableView>

using namespace BraskTables;

void DalixRecordServer::InitDiskTable()
{
    SetUpDiskTable(ui->m_table_brask_disk, this, m_diskHeader, m_diskModel, m_diskDelegate);
}

void DalixRecordServer::InitChannelTable()
{
    SetUpChannelTable(ui->m_table_channel, this, m_chnHeader, m_chnModel, m_chnDelegate);
}

void DalixRecordServer::InitStreamTable()
{
    QTableView* view = ui->m_table_stream;
    m_streamHeader = SetUpHeader(view, {9}, BraskStreamModel::kColumnCount);
    m_streamModel = new BraskStreamModel(nullptr, this);
    SetUpView(view);
    m_streamDelegate = new BraskStreamDelegate(view, this);
    Install(view, m_streamDelegate, m_streamModel,
            {{0, 40}, {1, 50}, {2, 100}, {3, 100}, {4, 120}, {5, 100}, {6, 120}, {7, 100}, {8, 100}, {9, 100}});
}

void DalixRecordServer::InitDiskStatusTable()
{
    SetUpDiskStatusTable(ui->m_table_disk_status, this, m_diskStatusHeader, m_diskStatusModel, m_diskStatusDelegate);
}

void DalixRecordServer::InitBlockTable()
{
    QTableView* view = ui->m_table_block_status;
    m_blockHeader = SetUpHeader(view, {7}, BraskBlockModel::kColumnCount);
    m_blockModel = new BraskBlockModel(nullptr, this);
    SetUpView(view);
    m_blockDelegate = new BraskBlockDelegate(view, this);
    // The list is static, so it is built once and stays alive as long as the delegate holds its
    // address through ButtonsAt, even if this method runs again.
    static std::vector<ActionInfo> buttons = BraskActionButtons::Make({"play.png"});
    m_blockDelegate->SetActionButtonRepo(ButtonsAt(7, &buttons));
    Install(view, m_blockDelegate, m_blockModel,
            {{0, 40},
             {1, 50},
             {2, 50},
             {3, 100},
             {4, 120},
             {5, 100},
             {6, 100},
             {7, 100},
             {8, 150},
             {9, 150},
             {10, 100},
             {11, 100},
             {12, 100},
             {13, 100}});
    // Column 7, the one given the play buttons, is hidden only after Install has placed all
    // fourteen columns.
    view->hideColumn(7);
}

void DalixRecordServer::InitRecordFileTable()
{
    QTableView* view = ui->m_table_record_files;
    m_fileHeader = SetUpHeader(view, {8}, BraskRecordFileModel::kColumnCount);
    m_fileModel = new BraskRecordFileModel(nullptr, this);
    SetUpView(view);
    m_fileDelegate = new BraskRecordFileDelegate(view, this);
    // This is a separate static list from the block table's, built once in the same way and kept
    // alive for the record-file delegate's column 8.
    static std::vector<ActionInfo> buttons = BraskActionButtons::Make({"play.png"});
    m_fileDelegate->SetActionButtonRepo(ButtonsAt(8, &buttons));
    // The list skips column 9: columns 0 to 8 and column 10 get entries.
    Install(view, m_fileDelegate, m_fileModel,
            {{0, 40}, {1, 50}, {2, 160}, {3, 160}, {4, 130}, {5, 100}, {6, 100}, {7, 120}, {8, 100}, {10, 300}});
}

// Each model is checked first, so this can run before or between the Init calls and only touches
// tables already built.
void DalixRecordServer::SetAllHeaderLabels()
{
    if (m_diskModel)
        m_diskModel->SetHeaderLabels(BraskDiskModel::HeaderLabels());
    if (m_chnModel)
        m_chnModel->SetHeaderLabels(BraskChnModel::HeaderLabels());
    if (m_streamModel)
        m_streamModel->SetHeaderLabels(BraskStreamModel::HeaderLabels());
    if (m_diskStatusModel)
        m_diskStatusModel->SetHeaderLabels(BraskDiskStatusModel::HeaderLabels());
    if (m_blockModel)
        m_blockModel->SetHeaderLabels(BraskBlockModel::HeaderLabels());
    if (m_fileModel)
        m_fileModel->SetHeaderLabels(BraskRecordFileModel::HeaderLabels());
}
