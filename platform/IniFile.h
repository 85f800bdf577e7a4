#pragma once

#include <QString>
#include <memory>

// An INI file read and written as UTF-8, section and key names kept exactly as given (Turkish letters
// included). Lookups ignore the case of names, as the Windows INI routines do.
class IniFile
{
public:
    explicit IniFile(const QString& path);
    ~IniFile();

    QString path() const { return m_path; }
    bool exists() const;
    // Reads the file; false with errorString() when it is missing or cannot be read.
    bool load();
    QString errorString() const { return m_error; }

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes the whole file; false with errorString() on failure.
    bool save();

private:
    struct Data;
    QString m_path;
    QString m_error;
    std::unique_ptr<Data> m_data;
};
