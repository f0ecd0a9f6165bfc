#include "MainWindow.h"

#include "DialogTip.h"
#include "MainWindowForm.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerRules.h"

#include <QKeyEvent>
#include <QPersistentModelIndex>

// The player's keys: Space plays and pauses the selected view, Left and Right step or seek it (in reading
// direction), Delete removes the selected rows. A focused control that uses a key itself (a button's Space, the
// volume's arrows, the search field) keeps it.

namespace
{
// How far the arrow keys move a playing recording.
constexpr int kKeySeekSeconds = 5;
} // namespace

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        CPlayControler::GetInstance()->SetFullScreen(m_panel, 0);
        return;
    }
    if (!PlayerKey(event))
        QMainWindow::keyPressEvent(event);
}

bool MainWindow::PlayerKey(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Space:
        // as a click on the button does, with the same rules for a list without rows
        if (ui->btnPlayorPause->isEnabled())
            ui->btnPlayorPause->click();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        StepOrSeek((event->key() == Qt::Key_Right) != (layoutDirection() == Qt::RightToLeft));
        return true;
    case Qt::Key_Delete:
        DeleteSelectedRows();
        return true;
    default:
        return false;
    }
}

void MainWindow::StepOrSeek(bool forward)
{
    const int s = CPlayControler::GetInstance()->GetSelectView(m_panel);
    const unsigned state = ViewState(s);
    if (!ViewRunning(state))
        return;
    // paused, the frame button's step (there is none backwards); playing, a short seek as the progress bar seeks
    if (state & LXSTATE_PAUSED) {
        if (forward && ui->btnFrame->isEnabled())
            StepFrame(s);
        return;
    }
    QSlider* progress = ui->sliderProgress;
    if (!progress->isEnabled() || m_progressHeld)
        return;
    const int target = qBound(progress->minimum(), progress->value() + (forward ? kKeySeekSeconds : -kKeySeekSeconds),
                              progress->maximum());
    if (SeekToSecond(target) == 0) {
        progress->setValue(target);
        UpdateInfoLine(s);
    }
}

void MainWindow::DeleteSelectedRows()
{
    // Rows are held by index while the question is open: a hand-over meanwhile adds rows, never deletes them.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& index : ui->m_playfileList->selectionModel()->selectedIndexes())
        rows << QPersistentModelIndex(index);
    if (rows.isEmpty())
        return;
    DialogTip tip(tr("tip"), tr("ensure_delete_rows"), this, 0, 0);
    if (tip.exec() != 1)
        return;
    QList<QListWidgetItem*> items;
    for (const QPersistentModelIndex& index : rows)
        if (index.isValid())
            items << ui->m_playfileList->item(index.row());
    DeleteRows(items);
}
