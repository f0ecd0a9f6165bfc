// Record-server console figures:
//  1. filling the record-file table with 100 000 search results and scrolling through it, against a plain
//     QAbstractTableModel that holds the same rows and shows the same texts;
//  2. how long the two 15-second refreshes hold the window with 8 disks and 64 channels.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_dalixtables

#include "BraskCellText.h"
#include "BraskRecordFileDelegate.h"
#include "BraskRecordFileModel.h"
#include "DalixRecordServer.h"
#include "DemoDisks.h"

#include "LxBase.h"
#include "LxFSBase.h"
#include "LxSRecord.h"
#include "NeltaCore.h"
#include "NeltaInfraAPI.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

// Row count for both the built search results and the printed header.
constexpr int kRows = 100000;

// The same rows and cell texts without the table base: the yardstick.
class PlainFileModel : public QAbstractTableModel
{
public:
    // Takes its own reference on each row, so the rows outlive the list the caller releases later;
    // the destructor gives them back. Each entry is cast to IDalixFileInfoAV unchecked, so the
    // list must hold only such objects, as SearchResults produces. The reset brackets let an
    // attached view relayout in one step.
    void Fill(INeltaList* rows)
    {
        beginResetModel();
        for (int i = 0; i < rows->GetCount(); ++i) {
            INeltaData* row = rows->GetAt(i);
            row->AddRef();
            m_rows.push_back(static_cast<IDalixFileInfoAV*>(row));
        }
        endResetModel();
    }
    // Releases exactly the references taken in Fill.
    ~PlainFileModel() override
    {
        for (IDalixFileInfoAV* row : m_rows)
            row->Release();
    }
    int rowCount(const QModelIndex& = QModelIndex()) const override { return int(m_rows.size()); }
    // Twelve columns, but data fills only 1 to 7 and 10; the rest stay blank.
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 12; }
    // Formats every cell text afresh on each call with no cache, so the scroll figure includes the
    // text cost of every visible cell. Only the display role is answered.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        IDalixFileInfoAV* file = m_rows[size_t(index.row())];
        const tag_LXFILEAVINFO& info = file->GetInfo();
        // Buffer that ToString writes into; the pointer it returns is what gets converted.
        CLxString text;
        switch (index.column()) {
        case 1:
            return file->GetID();
        case 2:
            return QString::fromUtf8(CLxTime(&info.timeS, info.msS).ToString(&text, true));
        case 3:
            return QString::fromUtf8(CLxTime(&info.timeE, info.msE).ToString(&text, true));
        case 4:
            return QString::fromUtf8(info.cuid);
        case 5:
            return BraskCellText::FileSize(info.size);
        case 6:
            // Width 4 per number pads short values: 1280 by 720 gives "1280X 720".
            return QString::asprintf("%4dX%4d", int(info.width), int(info.height));
        case 7:
            return BraskCellText::Codecs(info.videoCodec, info.audioCodec, QStringLiteral("N/A"));
        case 10:
            return QString::fromUtf8(file->GetFileName());
        default:
            return QVariant();
        }
    }

private:
    std::vector<IDalixFileInfoAV*> m_rows;
};

// Builds kRows descriptors with back-to-back 60-unit spans, so each row ends where the next
// starts. Sizes grow by 37 per row: row 0 has 1000, row 99999 has 3700963. All rows share one URI
// and CUID. The caller owns the returned list and must Release it.
INeltaList* SearchResults()
{
    CLxFileDescList descs(kRows);
    CLxTime start(2026, 3, 1, 0, 0, 0);
    for (int i = 0; i < kRows; ++i) {
        auto* desc = new CLxFileDesc();
        tag_LXFILEAVINFO info{};
        info.fileNo = uint16_t(i);
        info.videoCodec = 1;
        info.audioCodec = 4;
        info.width = 1280;
        info.height = 720;
        info.timeS = start.GetPackedTime();
        start += 60;
        info.timeE = start.GetPackedTime();
        info.size = uint32_t(1000 + i * 37);
        qstrncpy(info.cuid, "CAM-0001", sizeof info.cuid);
        desc->Setup(&info);
        desc->SetURI("lxfs://local/disk=demo1&path=/tmp&filename=0_1_0_0_0_1");
        descs.Add(desc);
    }
    INeltaList* rows = INeltaList::CreateObject();
    // Turns the descriptor list into the INeltaList both models are filled from.
    LxSRFileDesc2DalixFileInfo(&descs, rows);
    return rows;
}

// Milliseconds to fill the view's model and to page through all rows, repainting each page.
struct Figures {
    double fill = 0;
    double scroll = 0;
    int pages = 0;
};

// Shows the view before starting the timer, so window creation is not counted. The fill figure
// covers the fill callback plus one forced paint. The scroll loop steps the scroll bar from 0 by
// pageStep until past maximum and grabs after each step, so pages is maximum / pageStep + 1
// (maximum 100, step 30 gives 0, 30, 60, 90: 4 pages).
template <class Fill> Figures Measure(QTableView& view, Fill fill)
{
    view.resize(1000, 600);
    view.show();
    QElapsedTimer timer;
    timer.start();
    fill();
    // grab paints the viewport synchronously, so painting lands inside the timed span rather than
    // in a later event.
    view.viewport()->grab();
    Figures figures;
    figures.fill = timer.nsecsElapsed() / 1e6;
    timer.restart();
    QScrollBar* bar = view.verticalScrollBar();
    int pages = 0;
    for (int value = 0; value <= bar->maximum(); value += bar->pageStep(), ++pages) {
        bar->setValue(value);
        view.viewport()->grab();
    }
    figures.pages = pages;
    figures.scroll = timer.nsecsElapsed() / 1e6;
    return figures;
}

// Both models read the same list. The plain one is measured first as the baseline. Sorting is
// timed only for the record-file model.
void TableFigures()
{
    INeltaList* rows = SearchResults();

    QTableView plainView;
    PlainFileModel plain;
    const Figures base = Measure(plainView, [&] {
        plain.Fill(rows);
        plainView.setModel(&plain);
    });

    QTableView view;
    BraskRecordFileModel model(nullptr, nullptr);
    BraskRecordFileDelegate delegate(&view, nullptr);
    view.setItemDelegate(&delegate);
    view.verticalHeader()->setDefaultSectionSize(20);
    plainView.verticalHeader()->setDefaultSectionSize(20);
    const Figures ours = Measure(view, [&] {
        model.Clear(true);
        model.SetupModelData(rows);
        view.setModel(&model);
    });
    QElapsedTimer timer;
    timer.start();
    // Column 2 holds the start time in the plain model's layout, which is why the line below
    // labels it start time.
    model.sort(2, Qt::DescendingOrder);
    const double sortMs = timer.nsecsElapsed() / 1e6;
    // The plain model still holds its own references from Fill, so its rows stay valid until plain
    // is destroyed.
    rows->Release();

    printf("record-file table, %d rows (ms)      plain model   record-file model   ratio\n", kRows);
    // Ratios are record-file over plain; above 1 means the record-file model is slower.
    printf("  fill and first paint            %10.1f   %17.1f   %5.2f\n", base.fill, ours.fill, ours.fill / base.fill);
    printf("  scroll through (%d pages)    %10.1f   %17.1f   %5.2f\n", ours.pages, base.scroll, ours.scroll,
           ours.scroll / base.scroll);
    printf("  sort by start time                            %17.1f\n", sortMs);
}

// Builds a throwaway engine setup in a temporary dir: 8 demo disks listed by relative name and 64
// channels. It starts the engine on it, then times the window's two refresh slots over 30 rounds.
void RefreshFigures()
{
    QTemporaryDir dir;
    QString error;
    QSettings engine(dir.filePath("dalixengine.ini"), QSettings::IniFormat);
    engine.setValue("engine/listen", "127.0.0.1");
    engine.beginWriteArray("disks", 8);
    // Demo recordings span from yesterday at 08:00 local time to one hour later, in epoch
    // milliseconds.
    const qint64 from = QDateTime(QDate::currentDate().addDays(-1), QTime(8, 0)).toMSecsSinceEpoch();
    for (int d = 0; d < 8; ++d) {
        const QString name = QString("disk%1").arg(d + 1);
        DemoWriteDisk(dir.filePath(name), name, d * 8, 8, from, from + 3600 * 1000, 30, &error);
        engine.setArrayIndex(d);
        engine.setValue("path", name);
    }
    engine.endArray();
    engine.beginWriteArray("channels", 64);
    for (int c = 0; c < 64; ++c) {
        engine.setArrayIndex(c);
        // Zero-padded to four digits: channel 0 gives CAM-0001, channel 63 gives CAM-0064.
        engine.setValue("cuid", QString("CAM-%1").arg(c + 1, 4, 10, QChar('0')));
        engine.setValue("name", QString("Camera %1").arg(c + 1));
    }
    engine.endArray();
    // Written to disk before the engine reads the file below.
    engine.sync();
    QSettings(dir.filePath("dalixconfig.ini"), QSettings::IniFormat).setValue("port", 0);
    // The working dir and module folder both point at the temporary dir before LxSRInitialize,
    // which reads the config file named next.
    QDir::setCurrent(dir.path());
    NeltaUtility::SetModuleFolder(dir.path());
    LxSRSetConfigFile(dir.filePath("dalixengine.ini").toUtf8().constData());
    LxSRInitialize();

    DalixRecordServer window;
    std::vector<double> disk;
    std::vector<double> channel;
    // invokeMethod on an object of this thread calls the slot directly, so each timer covers only
    // that slot. processEvents runs any queued follow-up between rounds, outside the figures.
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(&window, "OnDiskRefresh");
        disk.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        QMetaObject::invokeMethod(&window, "OnChnRefresh");
        channel.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    // Takes a copy, so sorting leaves the caller's vector alone. With 30 samples the median is the
    // 16th smallest (index 15). The limit of 50 is only printed, never checked.
    const auto report = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double m : ms)
            sum += m;
        printf("  %-36s mean %6.2f   median %6.2f   worst %6.2f   (limit 50)\n", what, sum / ms.size(),
               ms[ms.size() / 2], ms.back());
    };
    printf("15-second refreshes, 8 disks and 64 channels (ms the window is held)\n");
    report("disks and disk status", disk);
    report("channels, CUIDs and shown streams", channel);
    // Pairs with LxSRInitialize above.
    LxSRInvalidate();
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the caller set and defaults to offscreen otherwise; this must happen before
    // QApplication, which picks the platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Redirects QStandardPaths' writable locations to test locations for this run.
    QStandardPaths::setTestModeEnabled(true);
    av_log_set_level(AV_LOG_ERROR);
    // Runs the tables first, because RefreshFigures changes the current directory.
    TableFigures();
    RefreshFigures();
    return 0;
}
