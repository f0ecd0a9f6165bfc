#pragma once

class QWidget;

namespace PlayerDialog
{

// Widens a dialog so that every text of its form gets the room it asks for (long translations, data such as a
// recording's range), never below the size it was given (its form's, or one set on it since the last fit) nor
// beyond the screen it is on.
void FitToTexts(QWidget* dialog);

} // namespace PlayerDialog
