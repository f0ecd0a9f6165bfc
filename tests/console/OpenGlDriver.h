#pragma once

#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The OpenGL driver's libraries a process maps (from its /proc/<pid>/maps), empty when none. Qt's GUI library
// links the vendor-neutral dispatch (libGL, libGLX) into every Qt program; the driver behind it (Mesa's
// libGLX_mesa with its DRI module and LLVM, or a vendor's) loads only for a window that may draw with OpenGL.
inline QStringList OpenGlDriverMapped(const QString& maps = QStringLiteral("/proc/self/maps"))
{
    QFile file(maps);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(%1 unreadable)").arg(maps)};
    QStringList found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString name = QFileInfo(QString::fromUtf8(line.mid(slash))).fileName();
        if (!found.contains(name) &&
            (name.startsWith(QLatin1String("libGLX_")) || name.startsWith(QLatin1String("libEGL_")) ||
             name.startsWith(QLatin1String("libLLVM")) || name.contains(QLatin1String("_dri.so")) ||
             name.startsWith(QLatin1String("libgallium")) || name.startsWith(QLatin1String("libglapi"))))
            found << name;
    }
    return found;
}
