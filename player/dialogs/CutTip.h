#pragma once

#include "CLxTime.h"
#include "DialogFrame.h"

#include <QDialog>

class QAbstractButton;
class QTime;
namespace Ui
{
class CutTip;
}

// The clip the main window offers and reads back: format 0 the recorders' native format, 1 AVI.
struct CutParam {
    CLxTime cutStart;
    CLxTime cutEnd;
    CLxTime fileStart;
    CLxTime fileEnd;
    QString timeText;
    QString filePath;
    QString savingFolder;
    unsigned format = 0;
};

// Confirms a clip of the playing recording: its times of day, format and folder.
class CutTip : public QDialog
{
    Q_OBJECT

public:
    explicit CutTip(QWidget* parent = nullptr);
    ~CutTip() override;

    void SetCutParam(CutParam param);
    void GetCutParam(CutParam* param);

    // The time of day on the first day of the file where it lies within the file and after notBefore (when
    // given); on the file's fallback day (start or end) when there is none.
    static CLxTime ClipTime(const CLxTime& fileStart, const CLxTime& fileEnd, const QTime& time, bool onStartDay,
                            const CLxTime* notBefore);

protected:
    void changeEvent(QEvent* event) override;

private slots:
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnBrowseCut_clicked();
    void on_btnClose_clicked();

private:
    void RetranslateTexts();
    void ResolveClip(CLxTime* start, CLxTime* end) const;

    Ui::CutTip* ui;
    PlayerDialog::TitleDrag m_drag;
    QString m_savingFolder;
    CLxTime m_fileStart;
    CLxTime m_fileEnd;
};
