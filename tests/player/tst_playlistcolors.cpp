#include "LxPlayListItemDelegate.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"

#include "ContrastRatio.h"
#include "StagedSkin.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

namespace
{

// The text's contrast in a rectangle of a drawn row: the background is the row's empty top-left corner, the text
// colour the pixel that stands out most from it (antialiased edges lie between the two).
double TextContrast(const QImage& image, const QRect& row, const QRect& text, QRgb* background, QRgb* ink)
{
    *background = image.pixel(row.left() + 8, row.top() + 2);
    *ink = *background;
    double best = 1.0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) {
            const double c = ContrastRatio(image.pixel(x, y), *background);
            if (c > best) {
                best = c;
                *ink = image.pixel(x, y);
            }
        }
    return best;
}

} // namespace

// Every row of the player's list stays readable in every state, drawn by the list's own delegate under the
// player's staged style sheet and colours.
class TestPlayListColors : public QObject
{
    Q_OBJECT

    PlayListWidget* m_list = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(ApplyStagedStyleSheet());
        m_list = new PlayListWidget();
        m_list->setObjectName("m_playfileList");
        m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        ApplyStagedListColors(m_list);
        const QDateTime start(QDate(2026, 12, 14), QTime(8, 0));
        m_list->AddPlayItem(1, "cam #1.mp4", start, start.addSecs(900), 3 << 20);
        m_list->AddPlayItem(2, QString::fromUtf8("demo1 \u00b7 CH1 \u00b7 main \u00b7 2026-12-14 08:00:00"), start,
                            start.addSecs(900), 5 << 20);
        m_list->AddPlayItem(3, "rtsp://admin:***@127.0.0.1:554/mode=real&idc=1&ids=1", QDateTime(), QDateTime(), 0);
        m_list->resize(260, 300);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list));
    }

    void cleanupTestCase() { delete m_list; }

    void rowStates_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("state");
        for (int row = 0; row < 3; ++row)
            for (const char* state : {"normal", "current", "selected", "playing", "playing and current", "hover"})
                QTest::addRow("%s row %d", state, row) << row << QString(state);
    }

    void rowStates()
    {
        QFETCH(int, row);
        QFETCH(QString, state);
        m_list->clearSelection();
        m_list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        for (int r = 0; r < m_list->count(); ++r)
            m_list->SetItemFlag(r, 0, false);
        if (state.contains("current"))
            m_list->setCurrentRow(row);
        if (state == "selected")
            m_list->item(row)->setSelected(true);
        if (state.startsWith("playing"))
            m_list->SetItemFlag(row, 0, true);

        const QRect rect = m_list->visualItemRect(m_list->item(row));
        QImage image;
        if (state == "hover") {
            // the row under the mouse, drawn by the delegate over the background the list shows
            const QImage shown = m_list->viewport()->grab().toImage();
            image = QImage(shown.size(), QImage::Format_ARGB32);
            image.fill(shown.pixel(rect.left() + 8, rect.top() + 2));
            QStyleOptionViewItem option;
            option.initFrom(m_list->viewport());
            option.rect = rect;
            option.state = QStyle::State_Enabled | QStyle::State_MouseOver;
            QPainter painter(&image);
            m_list->GetDelegate()->paint(&painter, option, m_list->model()->index(row, 0));
        } else {
            image = m_list->viewport()->grab().toImage();
        }
        for (int line = 0; line < 3; ++line) {
            if (row == 2 && line > 0)
                break; // a stream has no time and no size
            const QRect text(rect.left() + 20, rect.top() + 8 + line * 18, 180, 18);
            QRgb background = 0, ink = 0;
            const double contrast = TextContrast(image, rect, text, &background, &ink);
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("line %1: text %2 on %3, contrast %4")
                                                     .arg(line)
                                                     .arg(QColor(ink).name(), QColor(background).name())
                                                     .arg(contrast, 0, 'f', 2)));
        }
    }
};

QTEST_MAIN(TestPlayListColors)
#include "tst_playlistcolors.moc"
