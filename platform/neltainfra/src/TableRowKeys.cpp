/*
 * Makes Home and End in a row-selecting table jump to the first or last row rather than to a cell
 * of the current row. It does this by resending the key with Control added. The filter is parented
 * to the view, so it is deleted with it.
 */
#include "TableRowKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTableView>

namespace INFRA
{

namespace
{
class RowKeys : public QObject
{
public:
    explicit RowKeys(QTableView* view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress ||
            m_view->selectionBehavior() != QAbstractItemView::SelectRows)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Only presses with no modifier are rewritten; the keypad modifier is ignored, so keypad
        // Home and End count too.
        if ((key->key() != Qt::Key_Home && key->key() != Qt::Key_End) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QKeyEvent byRow(QEvent::KeyPress, key->key(), key->modifiers() | Qt::ControlModifier, key->text(),
                        key->isAutoRepeat(), ushort(key->count()));
        QCoreApplication::sendEvent(m_view, &byRow);
        return true;
    }

private:
    QTableView* m_view;
};
} // namespace

void KeepRowKeys(QTableView* view)
{
    view->installEventFilter(new RowKeys(view));
}

} // namespace INFRA
