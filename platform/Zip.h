#pragma once

#include "platform/Failure.h"

#include <QString>

// Unpacks ZIP archives with libzip.
namespace Zip {

// The failure's text (Turkish) is what() in UTF-8.
class Error : public Failure
{
public:
    using Failure::Failure;
};

// Extracts every entry below folder, keeping the paths inside the archive and overwriting existing files.
// Every entry is checked first: one whose path would leave the folder (absolute, "..", a link) refuses
// the whole archive, and nothing is written.
void extractAll(const QString& archivePath, const QString& folder);

} // namespace Zip
