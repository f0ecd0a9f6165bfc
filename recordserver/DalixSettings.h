#pragma once

#include <QString>
#include <QtGlobal>

// The console's own settings file, "dalixconfig.ini" in the program folder (the working directory).
class DalixSettings
{
public:
    static constexpr quint16 kDefaultPort = 8431;

    explicit DalixSettings(const QString& path = QStringLiteral("dalixconfig.ini"));

    // Any port from 1 to 65535 is kept as stored; a missing, zero, negative, out-of-range or
    // non-numeric value becomes the default, which is written back.
    quint16 ReadPort() const;
    // The writes are false when the file could not be written; it then stays as it was.
    bool WritePort(quint16 port) const;

    // Disk-full policy: false stops recording, true overwrites.
    bool ReadHDDFull() const;
    bool WriteHDDFull(bool overwrite) const;

    const QString& Path() const { return m_path; }

private:
    QString m_path;
};
