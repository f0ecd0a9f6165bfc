#pragma once

#include "FramelessForm.h"

class QEventLoop;
class QHBoxLayout;
class QPushButton;

namespace INFRA
{

// A frameless form that runs as a dialog. exec() shows it and returns when it is done: 1 after
// accept(), 0 after reject(), the close button or Escape.
class FrameLessDialog : public FramelessForm
{
    Q_OBJECT
public:
    // Buttons of the bottom row for SetDefaultButton.
    enum DefaultButton {
        NoButton = 0,
        OkButton = 1,
        CancelButton = 2,
    };

    explicit FrameLessDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FrameLessDialog() override;

    // Shows the dialog with the given ShowModal and waits until it is done (ShowModeless also waits,
    // without blocking other windows).
    virtual int exec(int showModal = ShowApplicationModal);
    int result() const;
    bool IsRunning() const;

    // Shows a bottom row with OK (bit 1) and/or Cancel (bit 2); 0 hides the row.
    void SetDefaultButton(int buttons);
    QPushButton* GetButton(int which) const;

public slots:
    void done(int result);
    void accept();
    void reject();

signals:
    void accepted();
    void rejected();
    void finished(int result);

protected:
    // OK and Enter; the default accepts.
    virtual void OnConfirm();
    // Cancel, Escape and the close button; the default rejects.
    virtual void OnCancel();

    void OnCloseButton() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_buttonRow = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QEventLoop* m_loop = nullptr;
    int m_result = 0;
    bool m_closing = false;
};

} // namespace INFRA
