#pragma once

#include <QCoreApplication>
#include <QString>

namespace INFRA
{

// Texts of the library's own widgets, looked up like the consoles' code texts.
inline QString InfraTr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

} // namespace INFRA
