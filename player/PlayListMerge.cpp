/*
 * Merges two players' saves of one list: entries dropped by a side that had read them are removed,
 * the rest are woven into one order, and settings take the file's value wherever this player left
 * them as they were.
 */
#include "PlayListMerge.h"

#include <QString>

QList<QByteArray> MergedListOrder(const QSet<QByteArray>& base, const QList<QByteArray>& mine,
                                  const QList<QByteArray>& theirs, bool theirsWhole)
{
    const QSet<QByteArray> mineSet(mine.begin(), mine.end());
    const QSet<QByteArray> theirSet(theirs.begin(), theirs.end());
    // An entry both read at the start that one side no longer holds was deleted there.
    QList<QByteArray> keptMine;
    for (const QByteArray& url : mine)
        if (!theirsWhole || theirSet.contains(url) || !base.contains(url))
            keptMine << url;
    QList<QByteArray> keptTheirs;
    for (const QByteArray& url : theirs)
        if (mineSet.contains(url) || !base.contains(url))
            keptTheirs << url;

    QHash<QByteArray, int> minePosition;
    for (int i = 0; i < keptMine.size(); ++i)
        minePosition.insert(keptMine.at(i), i);
    const QSet<QByteArray> keptTheirSet(keptTheirs.begin(), keptTheirs.end());
    QList<QByteArray> out;
    QSet<QByteArray> placed;
    auto place = [&out, &placed](const QByteArray& url) {
        if (!placed.contains(url)) {
            placed << url;
            out << url;
        }
    };
    // The file's order, each entry only this player holds placed before the next entry both hold.
    int m = 0;
    // Base {a,b,c}, mine [a,x,b,c], theirs [a,c,y]: kept mine [a,x,c], kept theirs [a,c,y];
    // reaching c moves m past x, giving [a,x,c,y].
    for (const QByteArray& url : keptTheirs) {
        const auto at = minePosition.constFind(url);
        if (at != minePosition.constEnd())
            for (; m < *at; ++m)
                if (!keptTheirSet.contains(keptMine.at(m)))
                    place(keptMine.at(m));
        place(url);
    }
    // Entries of mine after the last shared one go at the end.
    for (; m < keptMine.size(); ++m)
        place(keptMine.at(m));
    return out;
}

QHash<QString, QString> MergedFields(const QHash<QString, QString>& base, const QHash<QString, QString>& mine,
                                     const QHash<QString, QString>& theirs)
{
    // Out starts from mine, so keys held only by theirs are not added.
    QHash<QString, QString> out = mine;
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
        if (base.value(it.key()) == it.value() && theirs.contains(it.key()))
            out[it.key()] = theirs.value(it.key());
    return out;
}
