#pragma once

#include "LxCoreDefs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <Qt>

#include <functional>

class QDate;
class QDialog;
class QDialogButtonBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What the player's frameless dialogs share: their window flags, the title-bar drag, the title bar and button
// row of their forms, notices, shortened paths and folder choosers.
namespace PlayerDialog
{

constexpr Qt::WindowFlags kKeptFlags = Qt::Window | Qt::FramelessWindowHint;         // 0x801
constexpr Qt::WindowFlags kOneShotFlags = Qt::CoverWindow | Qt::FramelessWindowHint; // 0x841
constexpr int kPathToolTipMs = 10000;
constexpr int kEnginePathBytes = LXCORE_PATH_BYTES;

// Drags a dialog by its title bar (the shared window dragger); a press on the close button keeps the following
// moves from dragging.
class TitleDrag
{
public:
    void Install(QDialog* dialog, QWidget* closeButton, QWidget* titleBar);
    // The dragger watches the bar itself, so a dialog's own filter finds nothing left to use: always false.
    bool Filter(QObject* watched, QEvent* event);
};

// The form's outer layout, on a dialog named and sized as the form.
QVBoxLayout* StartForm(QDialog* dialog, const char* name, int width, int height, int spacing = 0);
// The title bar every form starts with: widgetTittle holding labelTittle and btnClose, then the sunken line.
struct TitleBar {
    QWidget* widgetTittle = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* labelTittle = nullptr;
    QPushButton* btnClose = nullptr;
    QFrame* line = nullptr;
};
// fixedHeight false leaves the bar only a minimum height; closeMinimum false gives the close button only a maximum.
TitleBar AddTitleBar(QDialog* dialog, QVBoxLayout* layout, bool fixedHeight = true, bool closeMinimum = true);
QFrame* AddLine(QWidget* parent, QVBoxLayout* layout, const char* name);
// widgetHandle with the button box; withCancel adds Cancel to Ok.
QDialogButtonBox* AddButtonRow(QWidget* parent, QVBoxLayout* layout, bool withCancel);

// Applies a dialog's texts on a language change, and again once every widget has had the change: a button box
// puts its own words back on its standard buttons when its turn comes.
void ApplyLanguageChange(QObject* dialog, const std::function<void()>& retranslate);
// A modal DialogTip with the given texts and no paths; its answer does not matter.
void ShowNotice(QWidget* parent, const QString& title, const QString& text);
// Shows text shortened to the label's current width, with the whole text as a tool tip.
void SetElidedText(QLabel* label, const QString& text, unsigned charPx, int reserve);
// Asks for a folder; the answer in native separators, empty when the chooser was cancelled.
QString ChooseFolder(QWidget* parent, const QString& caption);
// Whether a path reaches the engine whole.
bool FitsEnginePath(const QString& path);

// The dates a recording time (PackedTime) can hold.
QDate FirstRecordDate();
QDate LastRecordDate();

} // namespace PlayerDialog
