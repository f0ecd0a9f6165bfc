/*
 * Binds the file-save record's recording and picture folders and naming rules to the form. Folders
 * are chosen in a directory dialog opened by clicking either the path field or its button; a
 * cancelled dialog leaves the field as it was. CheckUnsaved counts a stored rule that the combo
 * cannot show as unchanged.
 */
#include "FileConfig.h"

#include "SysConfig.h"
#include "SysConfigForm.h"

#include "ClickLineEdit.h"
#include "FileDialog.h"
#include "LxCConfiguration.h"

#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QPushButton>

FileConfig::FileConfig(int type, SysConfig* dialog) : SysConfigPage(type, dialog)
{
    m_record = &LxCConfiguration::GetLxCConfig()->GetFileOption();
    SysConfigForm* form = dialog->Form();
    form->videoreg->setView(new QListView(form->videoreg));
    form->imgreg->setView(new QListView(form->imgreg));
    // The path field and its button open the same dialog.
    connect(form->imgpath, &ClickLineEdit::SignalClicked, this, &FileConfig::OnImgPathPbClicked);
    connect(form->imgpathPb, &QPushButton::clicked, this, &FileConfig::OnImgPathPbClicked);
    connect(form->videopath, &ClickLineEdit::SignalClicked, this, &FileConfig::OnVideoPathPbClicked);
    connect(form->videopathPb, &QPushButton::clicked, this, &FileConfig::OnVideoPathPbClicked);
}

void FileConfig::Activate()
{
    UpdateUi(nullptr);
}

void FileConfig::UpdateUi(LxC::Option* option)
{
    const auto* record = option ? static_cast<LxC::FileSaveOption*>(option) : Own<LxC::FileSaveOption>();
    SysConfigForm* form = m_dialog->Form();
    form->videopath->setText(record->recordFolder);
    // On a non-editable combo, setCurrentText selects only an item with that exact text; any other
    // text leaves the selection as it was.
    form->videoreg->setCurrentText(record->recordRule);
    form->imgpath->setText(record->pictureFolder);
    form->imgreg->setCurrentText(record->pictureRule);
}

void FileConfig::UpdateOption(LxC::Option* option)
{
    auto* record = option ? static_cast<LxC::FileSaveOption*>(option) : Own<LxC::FileSaveOption>();
    SysConfigForm* form = m_dialog->Form();
    record->recordFolder = form->videopath->text();
    record->recordRule = form->videoreg->currentText();
    record->pictureFolder = form->imgpath->text();
    record->pictureRule = form->imgreg->currentText();
}

void FileConfig::CheckUnsaved(bool notify)
{
    CheckRecord<LxC::FileSaveOption>(
        notify, "K2050_FileSave", [this](const LxC::FileSaveOption& form, const LxC::FileSaveOption& stored) {
            // A rule the combo does not offer is shown as its one item: that is no edit of the user's.
            const auto shownRule = [this](const QString& rule) {
                // Checks against the video rule combo's items for both rules: a listed rule stays
                // as it is, and any other compares as item 0's text.
                return m_dialog->Form()->videoreg->findText(rule) >= 0 ? rule : m_dialog->Form()->videoreg->itemText(0);
            };
            return form.recordFolder == stored.recordFolder && form.pictureFolder == stored.pictureFolder &&
                   form.recordRule == shownRule(stored.recordRule) && form.pictureRule == shownRule(stored.pictureRule);
        });
}

QString FileConfig::AskFolder()
{
    // Starts in the process's current directory and gives an empty string on cancel.
    const QString folder =
        INFRA::FileDialog::getExistingDirectory(m_dialog, QObject::tr("K2056_SelectFilePath"), QDir::currentPath());
    QString path = QDir::toNativeSeparators(folder);
    // Native separators become "/", e.g. "C:\Rec" gives "C:/Rec".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

void FileConfig::OnVideoPathPbClicked()
{
    const QString folder = AskFolder();
    if (!folder.isEmpty())
        m_dialog->Form()->videopath->setText(folder);
}

void FileConfig::OnImgPathPbClicked()
{
    const QString folder = AskFolder();
    if (!folder.isEmpty())
        m_dialog->Form()->imgpath->setText(folder);
}
