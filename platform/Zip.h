#pragma once

#include <QString>
#include <stdexcept>

// Unpacks ZIP archives with libzip.
namespace Zip {

// The failure's text (Turkish) is what() in UTF-8.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& text);
};

// Extracts every entry below folder, keeping the paths inside the archive and overwriting existing files.
// Every entry is checked first: one whose path would leave the folder (absolute, "..", a link) refuses
// the whole archive, and nothing is written.
void extractAll(const QString& archivePath, const QString& folder);

} // namespace Zip
