#pragma once

#include <QString>

class QFileDevice;

// Why a file could not be opened, read or written, in the dealer's words (the platform's own text is English).
namespace FileError {

// The reason for the device's last error, e.g. "klasöre yazma izni yok".
QString reason(const QFileDevice& file);

// "<path> yazılamadı: <reason>." and "<path> okunamadı: <reason>."
QString cannotWrite(const QFileDevice& file);
QString cannotRead(const QFileDevice& file);

} // namespace FileError
