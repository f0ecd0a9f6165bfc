/*
 * Shows two tables, one for running and one for finished tasks, each with four columns. The two
 * differ only in the last header and in the running table's settings. Header texts are set once at
 * construction and again on each language change, and the dialog is then resized to fit them.
 */
#include "BackupManager.h"
#include "ui_BackupManager.h"

#include "TextFit.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

BackupManager::BackupManager(QWidget* parent) : QDialog(parent), ui(new Ui::BackupManager)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kKeptFlags);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
    for (QTableWidget* table : {ui->tableWidgetIng, ui->tableWidgetDone}) {
        table->setColumnCount(4);
        table->setColumnWidth(0, 300);
        table->setColumnWidth(1, 160);
    }
    // Only the running table is made read-only and selects whole rows, several at a time; the
    // finished table keeps the defaults from the form.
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
    PlayerDialog::FitToTexts(this);
}

void BackupManager::on_btnClose_clicked()
{
    // Hides rather than closes, so the dialog and its table contents stay for the next show.
    hide();
}
