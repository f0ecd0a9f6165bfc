#include "BackupManager.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Ui
{
class BackupManager
{
public:
    PlayerDialog::TitleBar title;
    QPushButton* btnDelete;
    QPushButton* btnOpenSrc;
    QPushButton* btnClear;
    QTabWidget* tabWidget;
    QWidget* tabIng;
    QWidget* tabDone;
    QTableWidget* tableWidgetIng;
    QTableWidget* tableWidgetDone;

    static QTableWidget* AddTab(QTabWidget* tabs, const char* tabName, const char* tableName, QWidget** tab)
    {
        *tab = new QWidget();
        (*tab)->setObjectName(tabName);
        auto* grid = new QGridLayout(*tab);
        grid->setSpacing(0);
        grid->setContentsMargins(10, 0, 10, 0);
        auto* table = new QTableWidget(*tab);
        table->setObjectName(tableName);
        grid->addWidget(table, 0, 0);
        tabs->addTab(*tab, QString());
        return table;
    }

    void setupUi(QDialog* dialog)
    {
        auto* verticalLayout = PlayerDialog::StartForm(dialog, "BackupManager", 740, 588);
        title = PlayerDialog::AddTitleBar(dialog, verticalLayout, false);

        auto* widget2 = new QWidget(dialog);
        widget2->setObjectName("widget_2");
        auto* body = new QVBoxLayout(widget2);
        body->setContentsMargins(20, -1, 30, -1);
        auto* buttons = new QHBoxLayout();
        buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnDelete = new QPushButton(widget2);
        btnDelete->setObjectName("btnDelete");
        btnOpenSrc = new QPushButton(widget2);
        btnOpenSrc->setObjectName("btnOpenSrc");
        btnClear = new QPushButton(widget2);
        btnClear->setObjectName("btnClear");
        btnClear->setFlat(true);
        buttons->addWidget(btnDelete);
        buttons->addWidget(btnOpenSrc);
        buttons->addWidget(btnClear);
        buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        body->addLayout(buttons);
        tabWidget = new QTabWidget(widget2);
        tabWidget->setObjectName("tabWidget");
        tabWidget->setTabPosition(QTabWidget::West);
        tabWidget->setTabShape(QTabWidget::Rounded);
        tableWidgetIng = AddTab(tabWidget, "tabIng", "tableWidgetIng", &tabIng);
        tableWidgetDone = AddTab(tabWidget, "tabDone", "tableWidgetDone", &tabDone);
        tabWidget->setCurrentIndex(1);
        body->addWidget(tabWidget);
        verticalLayout->addWidget(widget2);
        retranslateUi(dialog);
        QMetaObject::connectSlotsByName(dialog);
    }

    void retranslateUi(QDialog* dialog)
    {
        dialog->setWindowTitle(QCoreApplication::translate("BackupManager", "Dialog"));
        title.labelTittle->setText(QCoreApplication::translate("BackupManager", "TextLabel"));
        for (QPushButton* button : {btnDelete, btnOpenSrc, btnClear})
            button->setText(QCoreApplication::translate("BackupManager", "PushButton"));
        tabWidget->setTabText(0, QCoreApplication::translate("BackupManager", "Tab 1"));
        tabWidget->setTabText(1, QCoreApplication::translate("BackupManager", "Tab 2"));
    }
};
} // namespace Ui

BackupManager::BackupManager(QWidget* parent) : QDialog(parent), ui(new Ui::BackupManager)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kKeptFlags);
    m_drag.Install(this, ui->title.btnClose, ui->title.widgetTittle);
    for (QTableWidget* table : {ui->tableWidgetIng, ui->tableWidgetDone}) {
        table->setColumnCount(4);
        table->setColumnWidth(0, 300);
        table->setColumnWidth(1, 160);
    }
    ui->tableWidgetIng->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableWidgetIng->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidgetIng->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->tableWidgetIng->horizontalHeader()->setSectionsClickable(false);
    RetranslateTexts();
}

BackupManager::~BackupManager()
{
    delete ui;
}

bool BackupManager::eventFilter(QObject* watched, QEvent* event)
{
    return m_drag.Filter(watched, event) || QDialog::eventFilter(watched, event);
}

void BackupManager::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void BackupManager::RetranslateTexts()
{
    // The size column keeps its word in every language.
    ui->tableWidgetIng->setHorizontalHeaderLabels({tr("name"), tr("time"), "size", tr("progress")});
    ui->tableWidgetDone->setHorizontalHeaderLabels({tr("name"), tr("time"), "size", tr("result")});
}

void BackupManager::on_btnClose_clicked()
{
    hide();
}
