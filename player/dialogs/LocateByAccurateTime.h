/*
 * Declares the dialog that picks a time within a recording's range, and the struct that carries
 * the preset time and the bounds into it. The three-argument SetTimeRange only packs its arguments
 * into that struct.
 */
#pragma once

#include "DialogFrame.h"

#include <QDateTime>
#include <QDialog>

class QAbstractButton;
namespace Ui
{
class LocateByAccurateTime;
}

// current is the editor's preset value and start and end are the bounds. Setting them does not
// check current against the bounds; only OK does.
struct LocateTimeParam {
    QDateTime current;
    QDateTime start;
    QDateTime end;
};

// Asks for a date and time within a recording's start and end, both included.
class LocateByAccurateTime : public QDialog
{
    Q_OBJECT

public:
    explicit LocateByAccurateTime(QWidget* parent = nullptr);
    ~LocateByAccurateTime() override;

    void SetTimeRange(LocateTimeParam range);
    void SetTimeRange(QDateTime current, QDateTime start, QDateTime end) { SetTimeRange({current, start, end}); }
    // Gives the editor's value at call time, so it is meaningful only after the dialog returned 1.
    void GetDateTime(QDateTime& out);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnClose_clicked();

private:
    void RetranslateTexts();

    Ui::LocateByAccurateTime* ui;
    PlayerDialog::TitleDrag m_drag;
    // Kept only for the range check on OK; the labels show the same values.
    QDateTime m_start;
    QDateTime m_end;
};
