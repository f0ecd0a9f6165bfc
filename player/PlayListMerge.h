#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

// The entries a list's file keeps when two players saved it: what each added stays, what either deleted stays
// deleted. base: the URLs the file held when this player last read or wrote it; mine: this player's list; theirs:
// the file as it is now, in order. theirsWhole false (the file could not be read whole, or is gone): nothing is
// taken as deleted by the other player. The result keeps the order of both: the file's, with each entry only this
// player holds before the next entry that both hold.
QList<QByteArray> MergedListOrder(const QSet<QByteArray>& base, const QList<QByteArray>& mine,
                                  const QList<QByteArray>& theirs, bool theirsWhole);

// The settings a file keeps when two players saved it, field by field as lists merge: a field this player changed
// since base (the file as it last read or wrote it) keeps its value, any other takes the file's as it is now.
QHash<QString, QString> MergedFields(const QHash<QString, QString>& base, const QHash<QString, QString>& mine,
                                     const QHash<QString, QString>& theirs);
