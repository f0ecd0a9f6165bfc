/*
 * Declares the e-mail settings page: record binding overrides, address completion, port switching
 * per encryption and the test-mail slots, with the completion model and completer owned by the
 * page.
 */
#pragma once

#include "SysConfigPage.h"

class QCompleter;
class QStandardItemModel;

// Row 6: the mail account, server and encryption, and a test mail through it.
class EmailConfig : public SysConfigPage
{
    Q_OBJECT
public:
    EmailConfig(int type, SysConfig* dialog);

    void Activate() override;
    void CheckUnsaved(bool notify) override;
    void UpdateUi(LxC::Option* record) override;
    void UpdateOption(LxC::Option* record) override;

    QStandardItemModel* Suggestions() const { return m_suggestions; }
    QCompleter* Completer() const { return m_completer; }
    // The test mail's body.
    static const char* TestBody();

public slots:
    void OnEmailChoosed(QString email);
    void OnEmailChanged(QString str);
    void SetEmailFmt();
    void SwichPortNum();
    void SendTestEmail();
    void EmailSendReturn(int code, bool notify, bool writelog, void* smtp);

private:
    int ShownEncryption() const;

    QStandardItemModel* m_suggestions = nullptr;
    QCompleter* m_completer = nullptr;
    // Test mails sent and not yet answered; the send button is enabled only at 0.
    int m_mailsUnderWay = 0;
};
