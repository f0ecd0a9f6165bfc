#pragma once

#include "ClipRequest.h"
#include "FrameLessDialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QToolButton;

// Asks for the output format of a record download (mode 0) or shows the range of a clip (mode 1).
// The caller sets m_request, calls ShowRequest, runs exec(1) and reads GetFormat after 1.
class RecordClipDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT

public:
    struct Form;

    RecordClipDialog(QWidget* parent, int mode);
    ~RecordClipDialog() override;

    void ShowRequest();
    int GetFormat() const;

    static QString set_string_by_key(QString text, const char* key, const char* value);
    static QString get_string_by_key(QString text, const char* key);
    static QString get_string_by_key(const char* text, const char* key);

    ClipRequest* m_request = nullptr;
    Form* ui = nullptr;

public slots:
    void on_open_file();

protected:
    void OnConfirm() override;
};

struct RecordClipDialog::Form {
    QLabel* label_begin = nullptr;
    QLabel* timeEdit_start = nullptr;
    QLabel* label_end = nullptr;
    QLabel* timeEdit_end = nullptr;
    QLabel* label_format = nullptr;
    QComboBox* comboBox_format = nullptr;
    QLabel* label_savePath = nullptr;
    QLabel* label_savePathContent = nullptr;
    QToolButton* toolButton = nullptr;

    void setupUi(QWidget* widget);
};
