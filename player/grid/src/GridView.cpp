/*
 * Paints a cell's own content beneath what the player draws. It paints nothing when the view's own
 * painting is off, when there is no player or while video is active. With no data record it paints
 * the video-lost picture in the centre. Otherwise it paints up to three green lines built by
 * OverlayLines: device, channel and stream; error code and text; stream address. OverlayLines is
 * also public, so the lines and their boxes can be read without painting. Stream passwords are
 * masked in the error text and the address before they are shown.
 */
#include "GridView.h"

#include "INeltaDataPanelGrid.h"
#include "StreamAddressMask.h"
#include "VideoPanelGrid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextOption>

namespace INFRA
{

namespace
{

const char* const kVideoLostPicture = ":res/default/image/common/vloss.png";
constexpr int kFontPixelSize = 12;
constexpr int kLineGap = 3;

// The labels are translated once, with the language loaded at the first overlay.
struct OverlayLabels {
    // The texts are translated in QObject's context at the time the struct is built.
    QString device = QObject::tr("K0433_Device");
    QString channel = QObject::tr("K0478_Channel");
    QString mainStream = QObject::tr("K0435_MainStream");
    QString subStream = QObject::tr("K0436_SubStream");
    QString errorCode = QObject::tr("K0074_ErrorCode");
};

const OverlayLabels& Labels()
{
    static const OverlayLabels labels;
    return labels;
}

QFont OverlayFont()
{
    QFont font;
    font.setPixelSize(kFontPixelSize);
    font.setWeight(75);
    return font;
}

// Latin-1 text up to its first zero byte.
QString Latin1(const char* text)
{
    // A null pointer becomes an empty string, so callers can pass engine buffers unchecked.
    return QString::fromLatin1(text ? text : "");
}

} // namespace

GridView::GridView(VideoPanelGrid* cell) : QWidget(cell) {}

GridView::~GridView() = default;

VideoPanelGrid* GridView::Cell() const
{
    // Null when the parent is not a VideoPanelGrid; the overlay and paintEvent then do nothing.
    return qobject_cast<VideoPanelGrid*>(parentWidget());
}

const QImage& GridView::VideoLostPicture()
{
    // Loaded once from the Qt resources. A missing resource leaves a null image, which paintEvent
    // checks before drawing.
    static const QImage picture(QString::fromLatin1(kVideoLostPicture));
    return picture;
}

GridView::Overlay GridView::OverlayLines() const
{
    Overlay overlay;
    VideoPanelGrid* cell = Cell();
    if (!cell || !cell->m_player || cell->videoActive || !cell->m_data)
        return overlay;
    const INeltaDataPanelGrid* data = cell->m_data;
    const OverlayLabels& labels = Labels();
    const QFontMetrics metrics(OverlayFont());
    const int fh = metrics.height();
    const int h = height();
    // Three lines need 3 line heights plus 6 pixels, two gaps of kLineGap; two lines need 2
    // heights plus 3. With a line height of 15, a view 100 high gives a top of (100 - 6 - 45) / 2
    // = 24 and three lines. A view 40 high gives -5, so it falls back to two lines at (40 - 3 -
    // 30) / 2 = 3.
    int top = (h - 6 - 3 * fh) / 2;
    const bool threeLines = top >= 0;
    if (!threeLines)
        top = (h - 3 - 2 * fh) / 2;

    // The record's password masks both the error text and the address.
    const QString password = Latin1(data->StreamPwd().c_str());
    // Stream code 1 shows the main-stream label; any other value shows the sub-stream label.
    const QString stream = data->GetStream() == 1 ? labels.mainStream : labels.subStream;
    // A tab separates the device and channel fields. The line is cut at the right to fit the
    // view's width.
    overlay.lines << metrics.elidedText(QStringLiteral("%1: %2\t%3: %4,%5")
                                            .arg(labels.device)
                                            .arg(data->GetDevID())
                                            .arg(labels.channel)
                                            .arg(data->GetChannel())
                                            .arg(stream),
                                        Qt::ElideRight, width());
    // an engine's error text may quote the address it failed on
    overlay.lines << metrics.elidedText(QStringLiteral("%1: %2,%3")
                                            .arg(labels.errorCode)
                                            .arg(cell->m_errorCode)
                                            .arg(MaskStreamPassword(Latin1(cell->m_errorText.GetBuffer()), password)),
                                        Qt::ElideRight, width());
    // The address is elided in the middle, so its beginning and end both stay visible.
    if (threeLines)
        overlay.lines << metrics.elidedText(MaskStreamPassword(Latin1(data->StreamURL().c_str()), password),
                                            Qt::ElideMiddle, width());
    // Boxes start 5 pixels in and end at the right edge. Each next box is one line height plus
    // kLineGap lower, so with a line height of 15 the tops are top, top+18 and top+36.
    QRect box(QPoint(5, top), QPoint(rect().right(), top + fh));
    for (int i = 0; i < overlay.lines.size(); ++i) {
        overlay.boxes.push_back(box);
        box.translate(0, fh + kLineGap);
    }
    return overlay;
}

void GridView::paintEvent(QPaintEvent*)
{
    VideoPanelGrid* cell = Cell();
    if (!cell)
        return;
    QPainter painter(this);
    // In these cases the view leaves its area to whatever the player draws through its child.
    if (!m_ownPainting || !cell->m_player || cell->videoActive)
        return;
    if (!cell->m_data) {
        const QImage& picture = VideoLostPicture();
        if (!picture.isNull())
            painter.drawImage(rect().center() - QPoint(picture.width() / 2, picture.height() / 2), picture);
        return;
    }
    // Recomputed on each paint, so the lines follow the view's size and the cell's current error
    // and record.
    const Overlay overlay = OverlayLines();
    painter.setFont(OverlayFont());
    painter.setPen(QColor(128, 170, 128));
    const QTextOption centred(Qt::AlignHCenter);
    for (int i = 0; i < overlay.lines.size(); ++i)
        painter.drawText(QRectF(overlay.boxes[size_t(i)]), overlay.lines.at(i), centred);
}

} // namespace INFRA
