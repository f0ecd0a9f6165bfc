#include "AddUrl.h"
#include "ui_AddUrl.h"

#include "LtrRun.h"
#include "PlayerConfig.h"
#include "PlayerText.h"
#include "TextFit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>

namespace
{

// Documentation address (TEST-NET-1): never a real device.
const char* const kExampleUrl1 = "vorn://admin:907381@192.0.2.10:34567/mode=real&idc=1&ids=1";
const char* const kExampleUrl2 = "rtsp://admin:907381@192.0.2.10:554/mode=real&idc=1&ids=1";

// A row of the history holds the URL the engine needs; it shows that URL with its password masked.
constexpr int kUrlRole = Qt::UserRole + 1;

QStandardItem* NewRow(const QString& url)
{
    const QString shown = MaskUrlPassword(url);
    auto* item = new QStandardItem(shown);
    item->setToolTip(INFRA::LtrRun(shown));
    item->setData(url, kUrlRole);
    return item;
}

} // namespace

AddUrl::AddUrl(QWidget* parent) : QDialog(parent), ui(new Ui::AddUrl)
{
    ui->setupUi(this);
    setWindowFlags(PlayerDialog::kKeptFlags);
    m_drag.Install(this, ui->btnClose, ui->widgetTittle);
    ui->comboBoxUrl->setView(new QListView());
    m_model = new QStandardItemModel(this);
    Init();
}

AddUrl::~AddUrl()
{
    delete ui;
}

QStandardItem* AddUrl::NewClearRow() const
{
    auto* item = new QStandardItem(tr("url_clear"));
    item->setToolTip(item->text());
    return item;
}

void AddUrl::Init()
{
    ui->labelUrlExample1->setText(INFRA::LtrRun(kExampleUrl1));
    ui->labelUrlExample2->setText(INFRA::LtrRun(kExampleUrl2));
    const QStringList history = CPlayerConfig::GetInstance()->m_urlRecords;
    for (const QString& url : history)
        m_model->appendRow(NewRow(url));
    m_model->appendRow(NewClearRow());
    ui->comboBoxUrl->setModel(m_model);
    // The example is a hint, not an entry: confirmed untouched it would add a camera nobody has.
    ui->comboBoxUrl->lineEdit()->setPlaceholderText(QString::fromLatin1(kExampleUrl1));
    ui->comboBoxUrl->setCurrentText(ui->comboBoxUrl->count() > 1 ? m_model->item(0)->text() : QString());
    RetranslateTexts();
}

void AddUrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        PlayerDialog::ApplyLanguageChange(this, [this] { RetranslateTexts(); });
    QDialog::changeEvent(event);
}

void AddUrl::RetranslateTexts()
{
    ui->labelTittle->setText(tr("add_URL"));
    ui->labelUrl->setText(tr("url"));
    ui->labelExample->setText(tr("url_example"));
    ui->labelUrlExampleDesc->setText(tr("protocol") + "://" + tr("username") + ":" + tr("password") + "@" + tr("ip") +
                                     ":" + tr("port") + "/mode=real&idc=" + tr("channel") + "&ids=" + tr("stream"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // Replacing the item keeps the edit text: the combo box only follows a change of the current row's index.
    const QString edited = ui->comboBoxUrl->currentText();
    m_model->setItem(ui->comboBoxUrl->count() - 1, 0, NewClearRow());
    if (ui->comboBoxUrl->currentText() != edited)
        ui->comboBoxUrl->setCurrentText(edited);
    PlayerDialog::FitToTexts(this);
}

void AddUrl::on_btnClose_clicked()
{
    hide();
}

void AddUrl::on_buttonBox_clicked(QAbstractButton* button)
{
    if (button == ui->buttonBox->button(QDialogButtonBox::Cancel)) {
        hide();
        return;
    }
    if (button != ui->buttonBox->button(QDialogButtonBox::Ok))
        return;
    QString text = ui->comboBoxUrl->currentText();
    if (text.isEmpty()) {
        PlayerDialog::ShowNotice(this, tr("tip"), tr("enter_valid_url"));
        return;
    }
    // A history row shows its URL masked: the row, not the shown text, holds what the engine needs.
    int found = ui->comboBoxUrl->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0)
        found = ui->comboBoxUrl->findData(text, kUrlRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QString stored = found >= 0 ? m_model->item(found)->data(kUrlRole).toString() : QString();
    if (!stored.isEmpty())
        text = stored;
    else if (found < 0)
        m_model->insertRow(0, NewRow(text));
    // Inserting a row in front moves the combo box's current index; the edit text stays the accepted URL,
    // masked as its row shows it.
    ui->comboBoxUrl->setCurrentText(MaskUrlPassword(text));
    emit onAddUrl(&text);
    hide();
    QStringList history;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString url = m_model->item(row)->data(kUrlRole).toString();
        if (!url.isEmpty())
            history << url;
    }
    CPlayerConfig::GetInstance()->m_urlRecords = history;
}

// The URL itself: right to left the label shows it isolated, and the marks would become part of the entry.
void AddUrl::on_btnCopy1_clicked()
{
    ui->comboBoxUrl->setCurrentText(QString::fromLatin1(kExampleUrl1));
}

void AddUrl::on_btnCopy2_clicked()
{
    ui->comboBoxUrl->setCurrentText(QString::fromLatin1(kExampleUrl2));
}

void AddUrl::on_comboBoxUrl_currentTextChanged(QString arg1)
{
    if (arg1 != tr("url_clear"))
        return;
    ui->comboBoxUrl->setCurrentText(QString());
    if (ui->comboBoxUrl->count() < 2)
        return;
    m_model->clear();
    ui->comboBoxUrl->clear();
    m_model->appendRow(NewClearRow());
    CPlayerConfig::GetInstance()->m_urlRecords.clear();
}
