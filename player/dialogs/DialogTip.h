#pragma once

#include <QDialog>
#include <cstdint>

class QAbstractButton;
class QLabel;
namespace Ui
{
class DialogTip;
}

// The player's modal notice and question: exec() gives 1 for OK, 0 for Cancel, the close button or the timer.
class DialogTip : public QDialog
{
    Q_OBJECT

public:
    DialogTip(QString title, QString text, QWidget* parent = nullptr, uint8_t autoClose = 0, uint8_t showPaths = 0);
    ~DialogTip() override;

    // An empty path hides its row.
    void SetPaths(QString filePath, QString savingPath);
    // A file written (a snapshot, a clip): its name as the file, its folder as the saving folder, each shortened
    // only where the dialog cannot grow to it; Open shows the file in its folder. Empty: neither row.
    void SetWrittenFile(const QString& path);
    // A notice with nothing to decide: OK alone.
    void SetNotice();
    // Closes the notice after ms, when it was built to close itself.
    void StartAutoClose(int ms);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_buttonBox_clicked(QAbstractButton* button);
    void on_btnClose_clicked();
    void on_btnOpen_clicked();

private:
    // Shows text on label, shortened to the label's width whenever that changes; the tool tip holds toolTip.
    // growFirst: the dialog may grow to the whole text before it is shortened.
    void ShowFitted(QLabel* label, const QString& text, const QString& toolTip, bool growFirst);

    Ui::DialogTip* ui;
    uint8_t m_autoClose;
    QString m_savingPath;
    int m_timerId = 0;
};
