#pragma once

#include <QApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// The keys and shortcuts an operator may press in a console's table, as QTest names them.
inline QList<QKeySequence> TableKeys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_End),
            QKeySequence(Qt::CTRL | Qt::Key_Home),
            QKeySequence(Qt::Key_End),
            QKeySequence(Qt::Key_Home),
            QKeySequence(Qt::Key_PageUp),
            QKeySequence(Qt::Key_PageDown),
            QKeySequence(Qt::CTRL | Qt::Key_PageUp),
            QKeySequence(Qt::CTRL | Qt::Key_PageDown),
            QKeySequence(Qt::Key_Up),
            QKeySequence(Qt::Key_Down),
            QKeySequence(Qt::Key_Left),
            QKeySequence(Qt::Key_Right),
            QKeySequence(Qt::Key_Tab),
            QKeySequence(Qt::SHIFT | Qt::Key_Backtab),
            QKeySequence(Qt::CTRL | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
            QKeySequence(Qt::CTRL | Qt::Key_A),
            QKeySequence(Qt::Key_Space),
            QKeySequence(Qt::Key_Return),
            QKeySequence(Qt::Key_Escape)};
}

// Where the window is after a key: "" when on a page whose menu entry shows and is marked, else what is wrong.
inline QString PageFault(QWidget* window, QListWidget* menu, QStackedWidget* stack)
{
    if (!window->isVisible())
        return QStringLiteral("the window is gone");
    QListWidgetItem* marked = menu->currentItem();
    if (!marked || marked->isHidden() || !marked->isSelected())
        return QStringLiteral("no menu entry marked");
    if (menu->row(marked) != stack->currentIndex())
        return QStringLiteral("page %1 shown, \"%2\" marked").arg(stack->currentIndex()).arg(marked->text());
    return QString();
}

// Every key of TableKeys pressed in every shown table of every page a console's menu offers (and every tab on it),
// as the operator does: a click on a row of the table, then the key to whatever has the focus. Each fault as
// "table key: what is wrong".
inline QStringList TableKeyFaults(QWidget* window, QListWidget* menu, QStackedWidget* stack)
{
    QStringList faults;
    for (int page = 0; page < menu->count(); ++page) {
        if (menu->item(page)->isHidden())
            continue;
        const QList<QTableView*> tables = stack->widget(page)->findChildren<QTableView*>();
        for (QTableView* table : tables) {
            for (const QKeySequence& key : TableKeys()) {
                window->activateWindow();
                QApplication::setActiveWindow(window);
                QTest::mouseClick(menu->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  menu->visualItemRect(menu->item(page)).center());
                QCoreApplication::processEvents();
                for (QTabWidget* tabs : stack->widget(page)->findChildren<QTabWidget*>())
                    if (tabs->isAncestorOf(table))
                        tabs->setCurrentIndex(tabs->indexOf(tabs->widget(tabs->currentIndex())));
                if (!table->isVisible())
                    continue;
                const QModelIndex first = table->model()->index(0, 0);
                const QPoint at = first.isValid() ? table->visualRect(first).center() : QPoint(5, 5);
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window;
                QTest::keyClick(focus, Qt::Key(key[0] & ~Qt::KeyboardModifierMask),
                                Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
                QCoreApplication::processEvents();
                const QString fault = PageFault(window, menu, stack);
                if (!fault.isEmpty())
                    faults << QStringLiteral("%1 %2 (focus on %3): %4")
                                  .arg(table->objectName(), key.toString(), focus->objectName(), fault);
                if (!window->isVisible())
                    window->show();
            }
        }
    }
    menu->setCurrentRow(0);
    return faults;
}
