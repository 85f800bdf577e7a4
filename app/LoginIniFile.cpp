/*
 * Finds Login.ini in the program folder and reads or writes its Style/Theme entry through IniFile,
 * opening the file afresh on every call.
 */
#include "app/LoginIniFile.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <stdexcept>

namespace {
const QString Style = QStringLiteral("Style");
const QString Theme = QStringLiteral("Theme");
} // namespace

namespace LoginIniFile {

QString path()
{
    return ProgramFolder::filePath(QStringLiteral("Login.ini"));
}

bool exists()
{
    return QFileInfo::exists(path());
}

QString theme()
{
    IniFile ini(path());
    // A missing file and a file that fails to load both give an empty theme.
    if (!ini.exists() || !ini.load())
        return QString();
    return ini.value(Style, Theme);
}

void writeTheme(const QString& theme)
{
    IniFile ini(path());
    // Without the file nothing is written, so a skin chosen on such a computer is not kept.
    if (!ini.exists())
        return;
    ini.load(); // a damaged file is rewritten with what could be read
    ini.setValue(Style, Theme, theme);
    // The thrown message carries the file's path and IniFile's error text.
    if (!ini.save())
        throw std::runtime_error(
            QStringLiteral("Login.ini yazılamadı: %1 (%2)").arg(ini.path(), ini.errorString()).toStdString());
}

} // namespace LoginIniFile
