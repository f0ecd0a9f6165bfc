#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;

// A value a console refuses is told beside its field until the operator corrects it, not in a notice that closes by
// itself: the label beside the field gives the reason, in the language of the moment, and the field shows the value
// in force again. The reason goes once the field holds a text the check takes.
class RefusedValueNote : public QObject
{
    Q_OBJECT
public:
    // Why a value is refused, made again at a language change.
    using Reason = std::function<QString()>;
    // The reason a text is refused for; an empty function when the text is taken.
    using Check = std::function<Reason(const QString&)>;

    // note (the label beside field) is hidden until a value is refused. Both belong to the same window.
    RefusedValueNote(QLineEdit* field, QLabel* note, Check check);

    // The check of a console's service port: a whole number from 1 to 65535, blanks around it allowed.
    static Reason PortRefused(const QString& text);
    // The port such a text names; 0 when PortRefused refuses it.
    static quint16 Port(const QString& text);

    // Checks the field's text. Taken: the note goes, true. Refused: the note tells why, the field shows inForce,
    // false.
    bool Take(const QString& inForce);
    void Clear();
    bool IsShown() const { return static_cast<bool>(m_reason); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnEdited(const QString& text);

    QLineEdit* m_field;
    QLabel* m_note;
    Check m_check;
    Reason m_reason;
};
