#include "platform/InstallSettings.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>

InstallSettings InstallSettings::load()
{
    const QString path = ProgramFolder::filePath(fileName());
    IniFile ini(path);
    if (!ini.load())
        throw Error(QStringLiteral("Kurulum ayarları okunamadı. %1").arg(ini.errorString()));

    const QString section = QStringLiteral("Updater");
    auto required = [&](const QString& key) {
        const QString value = ini.value(section, key).trimmed();
        if (value.isEmpty())
            throw Error(QStringLiteral("Kurulum ayarları eksik: %1 dosyasının [%2] bölümünde %3 yok.")
                            .arg(QDir::toNativeSeparators(path), section, key));
        return value;
    };

    InstallSettings settings;
    settings.updaterBaseUrl = required(QStringLiteral("UpdaterBaseUrl"));
    while (settings.updaterBaseUrl.endsWith(u'/'))
        settings.updaterBaseUrl.chop(1);
    settings.settingsPageName = required(QStringLiteral("SettingsPageName"));
    settings.updaterPublisher = required(QStringLiteral("UpdaterPublisher"));
    const QString store = ini.value(section, QStringLiteral("TrustStore")).trimmed();
    if (!store.isEmpty())
        settings.trustStore = QDir::isAbsolutePath(store) ? store : ProgramFolder::filePath(store);
    return settings;
}
