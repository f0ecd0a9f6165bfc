/*
 * Test helpers that find the rectangles a table's NeltaDelegate draws for a cell and send a left
 * click at their centre, plus WhenShown, which watches for a dialog so a test can inspect and
 * close it. If the view's delegate is not a NeltaDelegate, the QVERIFY fails the test.
 */
#pragma once

#include "NeltaDelegate.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

// Clicks on the parts a table's delegate draws, as an operator would.
namespace DalixTableClicks
{

inline QStyleOptionViewItem OptionFor(QTableView* view, const QModelIndex& index)
{
    // Mirrors the option the view paints with, so the delegate's rectangles match the pixels on
    // screen.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.widget = view;
    return option;
}

inline void ClickAction(QTableView* view, int row, int column, int button)
{
    const QModelIndex index = view->model()->index(row, column);
    // The cell is scrolled into view first so that visualRect and the click land on a visible
    // cell.
    view->scrollTo(index);
    NeltaDelegate* delegate = qobject_cast<NeltaDelegate*>(view->itemDelegate());
    QVERIFY(delegate);
    const std::vector<QRect> rects = delegate->ActionButtonRects(OptionFor(view, index), index);
    // button is a zero-based index into the delegate's buttons; an index past the end fails the
    // test instead of reading past the vector.
    QVERIFY(int(rects.size()) > button);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rects[size_t(button)].center());
}

inline void ClickCheck(QTableView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    NeltaDelegate* delegate = qobject_cast<NeltaDelegate*>(view->itemDelegate());
    QVERIFY(delegate);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      delegate->CheckBoxRect(OptionFor(view, index)).center());
}

// Runs check on the first top-level widget of type T once it shows, then closes it.
template <class T> void WhenShown(std::function<void(T*)> check)
{
    // Set this up before the code that opens the dialog blocks. The timer has no parent, checks
    // every 20 ms and deletes itself once it finds a visible T.
    QTimer* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            T* dialog = qobject_cast<T*>(widget);
            if (dialog && dialog->isVisible()) {
                poll->stop();
                poll->deleteLater();
                check(dialog);
                dialog->close();
                return;
            }
        }
    });
    poll->start(20);
}

} // namespace DalixTableClicks
