#include "PlayerConfig.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstddef>
#include <cstdint>

// The settings and play-list readers take whatever a user's folder holds.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    QStandardPaths::setTestModeEnabled(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CPlayerConfig* config = CPlayerConfig::GetInstance();
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    config->ReadPlayListText(text);
    config->ReadSettingsText(text);
    config->m_currentList.RemoveAll();
    config->m_urlRecords.clear();
    return 0;
}
