#pragma once

#include <QString>

// The part of Login.ini (in the program's folder) that the application shell itself uses: where the file is
// and the chosen skin (section Style, key Theme). The login window reads and writes the rest of the file.
namespace LoginIniFile {

QString path();
bool exists();

// Style/Theme; empty when the file or the key is missing.
QString theme();
// Writes Style/Theme, but only where the file already exists (a computer where a login once succeeded);
// otherwise nothing. Throws when the file cannot be written.
void writeTheme(const QString& theme);

} // namespace LoginIniFile
