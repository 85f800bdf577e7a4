/*
 * Builds InstallSettings from setup.ini in the program's folder. Three [Updater] keys are
 * required, and any blank one throws with the file, section and key named. The other keys are
 * optional and fall back to defaults. File-valued keys are resolved against the program's folder,
 * and an unknown Encryption value throws. isEmbeddedDemo() reads the file on its own and never
 * throws.
 */
#include "platform/InstallSettings.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QDir>

namespace {

const QString UpdaterSection = QStringLiteral("Updater");
const QString DatabaseSection = QStringLiteral("Database");

// Trimmed and lower-cased, so " Evet " and "TRUE" count as on. Empty, "0", "on" and anything else
// count as off.
bool isOn(const QString& value)
{
    const QString v = value.trimmed().toLower();
    return v == QStringLiteral("1") || v == QStringLiteral("true") || v == QStringLiteral("yes")
           || v == QStringLiteral("evet");
}

// Empty stays empty, meaning "the system's only". Absolute paths are kept as they are, and a
// relative "ca.pem" becomes that file in the program's folder.
QString programFile(const QString& value)
{
    const QString name = value.trimmed();
    if (name.isEmpty())
        return QString();
    return QDir::isAbsolutePath(name) ? name : ProgramFolder::filePath(name);
}

} // namespace

InstallSettings InstallSettings::load()
{
    const QString path = ProgramFolder::filePath(fileName());
    IniFile ini(path);
    if (!ini.load())
        throw Error(QStringLiteral("Kurulum ayarları okunamadı. %1").arg(ini.errorString()));

    auto required = [&](const QString& key) {
        const QString value = ini.value(UpdaterSection, key).trimmed();
        if (value.isEmpty())
            throw Error(QStringLiteral("Kurulum ayarları eksik: %1 dosyasının [%2] bölümünde %3 yok.")
                            .arg(QDir::toNativeSeparators(path), UpdaterSection, key));
        return value;
    };

    InstallSettings settings;
    settings.updaterBaseUrl = required(QStringLiteral("UpdaterBaseUrl"));
    while (settings.updaterBaseUrl.endsWith(u'/'))
        settings.updaterBaseUrl.chop(1);
    settings.settingsPageName = required(QStringLiteral("SettingsPageName"));
    settings.updaterPublisher = required(QStringLiteral("UpdaterPublisher"));
    settings.trustStore = programFile(ini.value(UpdaterSection, QStringLiteral("TrustStore")));
    settings.vendorCaFile = programFile(ini.value(UpdaterSection, QStringLiteral("VendorCaFile")));
    settings.allowPlainHttp = isOn(ini.value(UpdaterSection, QStringLiteral("AllowPlainHttp")));

    // Lower-cased, so "Require" is accepted, and a missing key means Require. The error message
    // shows the lower-cased value.
    const QString encryption = ini.value(DatabaseSection, QStringLiteral("Encryption")).trimmed().toLower();
    if (encryption.isEmpty() || encryption == QStringLiteral("require"))
        settings.databaseEncryption = Encryption::Require;
    else if (encryption == QStringLiteral("request"))
        settings.databaseEncryption = Encryption::Request;
    else if (encryption == QStringLiteral("off"))
        settings.databaseEncryption = Encryption::Off;
    else
        throw Error(QStringLiteral("Kurulum ayarı geçersiz: %1 dosyasının [%2] bölümündeki Encryption değeri "
                                   "\"%3\"; require, request veya off olmalı.")
                        .arg(QDir::toNativeSeparators(path), DatabaseSection, encryption));
    settings.databaseCaFile = programFile(ini.value(DatabaseSection, QStringLiteral("CaFile")));
    // Only trimmed, not resolved as a path; empty leaves the choice to the default driver.
    settings.databaseDriver = ini.value(DatabaseSection, QStringLiteral("Driver")).trimmed();
    settings.embeddedDemo = isOn(ini.value(DatabaseSection, QStringLiteral("EmbeddedDemo")));
    return settings;
}

// Needs no other key. Any load failure gives false instead of an exception, so demo mode needs an
// explicit switch.
bool InstallSettings::isEmbeddedDemo()
{
    IniFile ini(ProgramFolder::filePath(fileName()));
    return ini.load() && isOn(ini.value(DatabaseSection, QStringLiteral("EmbeddedDemo")));
}
