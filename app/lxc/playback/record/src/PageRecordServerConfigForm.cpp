/*
 * Builds the widget tree of the record server configuration page: a fixed-width list on the left
 * and a stack of four pages on the right. Each list row shows the stack page with the same index
 * through one connection, so the rows and the pages must be added in the same order. The helpers
 * in the anonymous namespace create named child widgets, styled buttons, stretch spacers, page
 * layouts and head rows. setupUi fills the Form's widget pointers; it is meant to run once, on a
 * widget that has no layout yet.
 */
#include "AutoPushButton.h"
#include "PageRecordServerConfig.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// Creates a T with parent as its Qt parent, so the parent deletes it, and gives it the object name
// passed in.
template <class T> T* Make(QWidget* parent, const char* name)
{
    T* widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The "uitype" dynamic property is what tells these buttons apart from the plain AutoPushButton
// used for the search button.
AutoPushButton* LiteButton(QWidget* parent, const char* name)
{
    auto* button = Make<AutoPushButton>(parent, name);
    button->setProperty("uitype", QStringLiteral("LiteButton"));
    return button;
}

// Each call returns a new item, because a layout takes ownership of every item added to it and one
// item cannot sit in two layouts.
QSpacerItem* Stretch()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Installs an outer layout with 11-pixel margins on page and returns an inner one nested in it;
// the caller adds the page's content to the inner layout only.
QVBoxLayout* PageLayout(QWidget* page)
{
    auto* outer = new QVBoxLayout(page);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto* inner = new QVBoxLayout;
    inner->setSpacing(6);
    outer->addLayout(inner);
    return inner;
}

// A head row: label, free space, refresh button, a fixed gap.
QHBoxLayout* HeadRow(QLabel* label, QWidget* button)
{
    auto* row = new QHBoxLayout;
    // The 200-pixel minimum keeps the head label readable when the stretch after it takes the free
    // space.
    label->setMinimumWidth(200);
    row->addWidget(label);
    row->addItem(Stretch());
    // Without a button, as in the stream table's head, the row ends with the stretch and gets no
    // fixed gap.
    if (button) {
        row->addWidget(button);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    }
    return row;
}
} // namespace

void PageRecordServerConfig::Form::setupUi(QWidget* widget)
{
    // A name the caller set before this call is kept; only an unnamed widget gets the default
    // name.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("PageRecordServerConfig"));
    widget->resize(1048, 678);
    widget->setWindowTitle(QStringLiteral("NeltaRecord"));
    auto* main = new QVBoxLayout(widget);
    main->setSpacing(0);
    main->setContentsMargins(0, 0, 0, 0);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    main->addLayout(columns);

    m_listWidget = Make<QListWidget>(widget, "m_listWidget");
    // Fixed horizontal policy with a 120-pixel minimum: the list keeps its width and the stack
    // takes all extra width.
    m_listWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_listWidget->setMinimumWidth(120);
    // Row order must match the order the pages are added to stackedWidget below: row 0 is the disk
    // page, 1 the channel page, 2 the disk status page and 3 the search page, because the row
    // index is passed unchanged to setCurrentIndex.
    for (const char* text : {"K3719_DiskInit", "K3720_ChnManage", "K3713_DiskStatus", "K3721_RecordSearch"})
        m_listWidget->addItem(QString::fromLatin1(text));
    columns->addWidget(m_listWidget);
    stackedWidget = Make<QStackedWidget>(widget, "stackedWidget");
    stackedWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    stackedWidget->setMinimumWidth(150);
    columns->addWidget(stackedWidget);

    // Page 0: format and refresh buttons in a row, pushed left by a stretch, above the disk table.
    m_record_config = Make<QWidget>(stackedWidget, "m_record_config");
    QVBoxLayout* disks = PageLayout(m_record_config);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    m_button_format = LiteButton(m_record_config, "m_button_format");
    m_button_refresh = LiteButton(m_record_config, "m_button_refresh");
    buttons->addWidget(m_button_format);
    buttons->addWidget(m_button_refresh);
    buttons->addItem(Stretch());
    disks->addLayout(buttons);
    m_table_brask_disk = Make<QTableView>(m_record_config, "m_table_brask_disk");
    disks->addWidget(m_table_brask_disk);
    stackedWidget->addWidget(m_record_config);

    // Page 1: the channel table with a head row and refresh button, then the stream table under a
    // head row without a button.
    m_channel_maintain = Make<QWidget>(stackedWidget, "m_channel_maintain");
    QVBoxLayout* channels = PageLayout(m_channel_maintain);
    m_lbl_chn_status = Make<QLabel>(m_channel_maintain, "m_lbl_chn_status");
    m_button_chn_refresh = LiteButton(m_channel_maintain, "m_button_chn_refresh");
    channels->addLayout(HeadRow(m_lbl_chn_status, m_button_chn_refresh));
    m_table_channel = Make<QTableView>(m_channel_maintain, "m_table_channel");
    channels->addWidget(m_table_channel);
    m_lbl_stream_status = Make<QLabel>(m_channel_maintain, "m_lbl_stream_status");
    channels->addLayout(HeadRow(m_lbl_stream_status, nullptr));
    m_table_stream = Make<QTableView>(m_channel_maintain, "m_table_stream");
    // A fixed vertical policy keeps the stream table at its size hint, at least 100 pixels high,
    // so any extra height goes to the channel table.
    m_table_stream->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_table_stream->setMinimumHeight(100);
    channels->addWidget(m_table_stream);
    stackedWidget->addWidget(m_channel_maintain);

    // Page 2: two tables, each under a head row with its own refresh button.
    m_disk_maintain = Make<QWidget>(stackedWidget, "m_disk_maintain");
    QVBoxLayout* states = PageLayout(m_disk_maintain);
    m_lbl_diskstatus = Make<QLabel>(m_disk_maintain, "m_lbl_diskstatus");
    m_btn_diskstatus_refresh = LiteButton(m_disk_maintain, "m_btn_diskstatus_refresh");
    states->addLayout(HeadRow(m_lbl_diskstatus, m_btn_diskstatus_refresh));
    m_table_disk_status = Make<QTableView>(m_disk_maintain, "m_table_disk_status");
    states->addWidget(m_table_disk_status);
    m_lbl_block_status = Make<QLabel>(m_disk_maintain, "m_lbl_block_status");
    m_btn_block_refresh = LiteButton(m_disk_maintain, "m_btn_block_refresh");
    states->addLayout(HeadRow(m_lbl_block_status, m_btn_block_refresh));
    m_table_block_status = Make<QTableView>(m_disk_maintain, "m_table_block_status");
    states->addWidget(m_table_block_status);
    stackedWidget->addWidget(m_disk_maintain);

    // Page 3: a two-row grid of search fields over a tip line and the result table. Row 0 holds
    // start time and CUID, row 1 end time and stream type; column 4 stays empty, column 5 row 1
    // holds a stretch, and the search button fills column 6.
    m_search_playback = Make<QWidget>(stackedWidget, "m_search_playback");
    QVBoxLayout* search = PageLayout(m_search_playback);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    grid->setHorizontalSpacing(20);
    grid->setContentsMargins(6, 0, 6, 0);
    m_lbl_starttime = Make<QLabel>(m_search_playback, "m_lbl_starttime");
    m_lbl_starttime->setMinimumWidth(80);
    grid->addWidget(m_lbl_starttime, 0, 0);
    m_dateTimeEdit_stime = Make<QDateTimeEdit>(m_search_playback, "m_dateTimeEdit_stime");
    m_dateTimeEdit_stime->setMinimumWidth(160);
    m_dateTimeEdit_stime->setCalendarPopup(true);
    m_dateTimeEdit_stime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    grid->addWidget(m_dateTimeEdit_stime, 0, 1);
    label_3 = Make<QLabel>(m_search_playback, "label_3");
    label_3->setMinimumWidth(60);
    label_3->setText(QStringLiteral("CUID"));
    grid->addWidget(label_3, 0, 2);
    m_cmb_cuid = Make<QComboBox>(m_search_playback, "m_cmb_cuid");
    // Editable, so a CUID that is not in the list can be typed; the search reads currentText, not
    // the selected item.
    m_cmb_cuid->setEditable(true);
    m_cmb_cuid->setMinimumWidth(150);
    grid->addWidget(m_cmb_cuid, 0, 3);
    m_button_search = Make<AutoPushButton>(m_search_playback, "m_button_search");
    m_button_search->setMinimumSize(80, 50);
    // The button spans rows 0 and 1 in column 6; the stretch in column 5 pushes it to the right
    // edge.
    grid->addWidget(m_button_search, 0, 6, 2, 1);
    m_lbl_endtime = Make<QLabel>(m_search_playback, "m_lbl_endtime");
    grid->addWidget(m_lbl_endtime, 1, 0);
    m_dateTimeEdit_etime = Make<QDateTimeEdit>(m_search_playback, "m_dateTimeEdit_etime");
    m_dateTimeEdit_etime->setCalendarPopup(true);
    m_dateTimeEdit_etime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    grid->addWidget(m_dateTimeEdit_etime, 1, 1);
    m_lbl_streamtype = Make<QLabel>(m_search_playback, "m_lbl_streamtype");
    m_lbl_streamtype->setMinimumWidth(60);
    grid->addWidget(m_lbl_streamtype, 1, 2);
    m_cmb_stream = Make<QComboBox>(m_search_playback, "m_cmb_stream");
    m_cmb_stream->setMinimumWidth(150);
    grid->addWidget(m_cmb_stream, 1, 3);
    grid->addItem(Stretch(), 1, 5);
    search->addLayout(grid);
    m_lbl_tip = Make<QLabel>(m_search_playback, "m_lbl_tip");
    m_lbl_tip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    search->addWidget(m_lbl_tip);
    m_table_record_files = Make<QTableView>(m_search_playback, "m_table_record_files");
    search->addWidget(m_table_record_files);
    stackedWidget->addWidget(m_search_playback);

    // The list's current row is passed straight to the stack as a page index.
    QObject::connect(m_listWidget, &QListWidget::currentRowChanged, stackedWidget, &QStackedWidget::setCurrentIndex);
    // The page opens on the search page; this call does not move the list's current row.
    stackedWidget->setCurrentIndex(3);
}
