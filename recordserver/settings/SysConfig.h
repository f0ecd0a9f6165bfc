// Built into DalixServer and tested, but no window opens it yet.
#pragma once

#include <QMap>
#include <QWidget>

#include <memory>

class ILxCallback;
class SysConfigForm;
class SysConfigPage;

// The client settings dialog: the page list, the stack of pages and the save and defaults buttons. It
// drives the pages, reports saves as notices and follows the settings store's events.
class SysConfig : public QWidget
{
    Q_OBJECT
public:
    explicit SysConfig(QWidget* parent = nullptr);
    ~SysConfig() override;

    SysConfigForm* Form() const { return m_form; }
    int CurrentRow() const { return m_currentRow; }
    SysConfigPage* Page(int row) const { return m_pages.value(row); }

    void ReloadAllPages();
    void ShowPageType(int type);
    void SetPlaybackMargins();
    void ShowPageList();
    void HidePageList();
    SysConfigPage* GetPlaybackPage() const;

    static int OnConfigurationEvent(void* context, unsigned code, void* sender, void* param1, void* param2);

signals:
    void sigSave();

public slots:
    virtual void OnSave();
    virtual void OnRestore();
    void OnSwitchPage(int index);

protected:
    virtual void InitPages();
    virtual void RevertCurrentPage();
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Drops the pages of the given rows with their widgets (the preview variant).
    void DropPages(const QList<int>& rows);

private:
    SysConfigPage* CurrentPage() const { return m_pages.value(m_currentRow); }

    ILxCallback* m_listener = nullptr;
    SysConfigForm* m_form = nullptr;
    QMap<int, SysConfigPage*> m_pages;
    int m_currentRow = 0;
};
