#pragma once

#include <QWidget>

class NeltaServer;

// Controller of one page of the main window's form. The controller itself is a parentless widget that
// is never shown; it drives the widgets of its owner's form.
class NeltaServerPages : public QWidget
{
    Q_OBJECT
public:
    NeltaServerPages(int index, NeltaServer* owner);

    // Brings the page in line with whether the server runs.
    virtual void Refresh() {}
    // The page menu leaves this page.
    virtual void OnPageLeave() {}

    int Index() const { return m_index; }

protected:
    // Tells the operator that a file was not written; what was on disk before stays.
    void ShowWriteFailure(const QString& text) const;

    NeltaServer* m_owner;
    int m_index;
};

// The log page: the menu never offers it, and nothing fills its table.
class PgLog : public NeltaServerPages
{
    Q_OBJECT
public:
    PgLog(int index, NeltaServer* owner) : NeltaServerPages(index, owner) {}
    void Refresh() override;
};
