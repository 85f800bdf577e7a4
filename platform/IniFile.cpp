/*
 * Wraps a UTF-8 INI parser behind a private Data struct. load() reads the whole file into memory
 * and parses it, and the lookups and setValue() convert names to UTF-8 on each call. save() writes
 * everything through QSaveFile, so the old file is replaced only once the full text is committed.
 * Each failed load or save sets errorString(), and each success clears it.
 */
#include "platform/IniFile.h"

#include "platform/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Values are UTF-8 bytes in and out; no wide-character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <string>

struct IniFile::Data {
    CSimpleIniA ini{true, false, false}; // UTF-8, one value per key, no multi-line values
    Data() { ini.SetSpaces(false); }     // "key=value", as the Windows INI routines write it
};

IniFile::IniFile(const QString& path)
    : m_path(path)
    , m_data(std::make_unique<Data>())
{
}

IniFile::~IniFile() = default;

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

bool IniFile::load()
{
    // Cleared first, so a failed load leaves no values from an earlier load; lookups then return
    // their fallback.
    m_data->ini.Reset();
    QFile file(m_path);
    // A missing file is reported on its own, with a plainer message than the generic open failure.
    if (!file.exists()) {
        m_error = QStringLiteral("%1 dosyası bulunamadı.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = FileError::cannotRead(file);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The parser signals a parse failure with a negative result.
    if (m_data->ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0) {
        m_error = QStringLiteral("%1 dosyası okunamadı.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    m_error.clear();
    return true;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return m_data->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData()) != nullptr;
}

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    // A null result means the key is absent. A key present with an empty value returns an empty
    // string, not the fallback.
    const char* v = m_data->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData());
    return v ? QString::fromUtf8(v) : fallback;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    m_data->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData());
}

bool IniFile::save()
{
    std::string text;
    if (m_data->ini.Save(text) < 0) {
        m_error = QStringLiteral("%1 dosyası yazılamadı.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    QSaveFile file(m_path);
    // A short write counts as failure too. Without commit() the target keeps its previous
    // contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit()) {
        m_error = FileError::cannotWrite(file);
        return false;
    }
    m_error.clear();
    return true;
}
