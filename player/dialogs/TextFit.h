#pragma once

class QLabel;
class QString;
class QWidget;

namespace PlayerDialog
{

// Widens a dialog so that every text of its form gets the room it asks for (long translations, data such as a
// recording's range), never below the size it was given (its form's, or one set on it since the last fit) nor
// beyond the screen it is on.
void FitToTexts(QWidget* dialog);

// Grows bar, a strip of fixed height that holds label's one line, by what text's line there stands taller than a line
// of the label's own font; it never shrinks. The marks that keep a run left to right come from a fallback font where
// the label's own lacks them, and that font's taller line would be cut at the strip's edges (an underscore at the
// bottom first).
void FitLineHeight(QWidget* bar, const QLabel* label, const QString& text);

} // namespace PlayerDialog
