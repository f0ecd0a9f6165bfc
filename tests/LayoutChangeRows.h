#pragma once

#include <QList>
#include <QtTest>

// The _data table of a layout change: columns from, selected and to; each of 1, 4, 9 and 16 views from the first,
// a middle and the last view of each layout.
inline void AddLayoutChangeRows()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("to");
    const struct {
        int views;
        QList<int> picks;
    } layouts[] = {{1, {0}}, {4, {0, 1, 3}}, {9, {0, 4, 8}}, {16, {0, 7, 15}}};
    for (const auto& from : layouts)
        for (int selected : from.picks)
            for (int to : {1, 4, 9, 16})
                QTest::addRow("%d views, view %d selected, to %d", from.views, selected, to)
                    << from.views << selected << to;
}
