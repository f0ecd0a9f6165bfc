#pragma once

#include "LxCoreDefs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>
#include <Qt>

#include <functional>

class QDate;
class QDialog;
class QFileDialog;
class QLabel;
class QObject;
class QWidget;

// What the player's frameless dialogs share: their window flags, the title-bar drag, notices, shortened paths and
// folder choosers.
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
};

// Applies a dialog's texts on a language change, and again once every widget has had the change: a button box
// puts its own words back on its standard buttons when its turn comes.
void ApplyLanguageChange(QObject* dialog, const std::function<void()>& retranslate);
// A modal DialogTip with the given texts, no paths and OK alone.
void ShowNotice(QWidget* parent, const QString& title, const QString& text);
// Shows text shortened to the label's current width, with the whole text as a tool tip.
void SetElidedText(QLabel* label, const QString& text, unsigned charPx, int reserve);
// Shows a path whole when it fits the label's current width, else with the middle of its folders left out, so
// that the file's name stays in view (a name too long for that: the name alone, its middle left out); the whole
// path is the tool tip.
void SetMiddleElidedPath(QLabel* label, const QString& path);
// Lays the dialog's date and time fields out left to right in every language: right to left they would show their
// parts backwards ("59:59:23").
void KeepTimesLeftToRight(QWidget* dialog);
// Asks for a folder; the answer in native separators, empty when the chooser was cancelled.
QString ChooseFolder(QWidget* parent, const QString& caption);
// Lays out the paths Qt's file dialog shows (its folder box, its name field) left to right in every language:
// right to left "/home/user" read "home/user/".
void KeepPathsLeftToRight(QFileDialog* dialog);
// A file dialog's name filter "description (patterns)" whose patterns read left to right after a right-to-left
// description; Qt still parses the patterns from it.
QString NameFilter(const QString& description, const QString& patterns);
// Whether a path reaches the engine whole.
bool FitsEnginePath(const QString& path);

// The dates a recording time (PackedTime) can hold.
QDate FirstRecordDate();
QDate LastRecordDate();

} // namespace PlayerDialog
