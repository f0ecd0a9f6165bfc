#pragma once

#include <QObject>

namespace INFRA
{

// What a panel shows, page by page.
class IVideoPanelModel : public QObject
{
    Q_OBJECT

public:
    explicit IVideoPanelModel(QObject* parent = nullptr) : QObject(parent) {}

signals:
    void SigDataChanged(int page, int index);
    void SigGotoPage(int newpage);
    void SignalLayoutChanged();
};

} // namespace INFRA
