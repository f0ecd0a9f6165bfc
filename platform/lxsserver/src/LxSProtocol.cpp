#include "LxSProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>

bool LxSParseRequest(const QByteArray& line, LxSRequest* request)
{
    if (!request || line.size() > kLxSMaxLine + 1)
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject msg = doc.object();
    request->op = msg.value(QLatin1String("op")).toString();
    request->account = msg.value(QLatin1String("account")).toString();
    request->password = msg.value(QLatin1String("password")).toString();
    return !request->op.isEmpty();
}
