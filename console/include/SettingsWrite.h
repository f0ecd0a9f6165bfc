#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

class QSettings;

// One write to a console's settings file. QSettings keeps what it could not write in the process: later reads of
// the file return it and the next sync of the same file writes it, after the operator was told it was not saved.
// When the write fails, what the file held is put back, so that nothing of it lingers.
class SettingsWrite
{
public:
    // Notes what settings holds; make it before the first setValue.
    explicit SettingsWrite(QSettings& settings);

    // Syncs (through sync when given, else QSettings::sync and its status); false when the file was not written,
    // settings then holds what it held before.
    bool Commit(const std::function<bool()>& sync = {});

private:
    QSettings& m_settings;
    QMap<QString, QVariant> m_held;
};
