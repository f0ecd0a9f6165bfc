// Built into DalixServer and tested, but no window opens it yet (only PageRecordServerConfig would).
#pragma once

#include "ClipRequest.h"
#include "FrameLessDialog.h"
#include "ui_RecordClipDialog.h"

#include <QString>

#include <memory>

// Asks for the output format of a record download (mode 0) or shows the range of a clip (mode 1).
// The caller sets m_request, calls ShowRequest, runs exec(1) and reads GetFormat after 1.
class RecordClipDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT

public:
    RecordClipDialog(QWidget* parent, int mode);
    ~RecordClipDialog() override;

    void ShowRequest();
    int GetFormat() const;

    static QString set_string_by_key(QString text, const char* key, const char* value);
    static QString get_string_by_key(QString text, const char* key);
    static QString get_string_by_key(const char* text, const char* key);

    ClipRequest* m_request = nullptr;
    std::unique_ptr<Ui::RecordClipDialog> ui;

public slots:
    void on_open_file();

protected:
    void OnConfirm() override;
};
