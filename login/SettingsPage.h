#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>

struct InstallSettings;

// The settings page on the vendor's web server: every value line radix-64 encoded (see platform/Radix64.h).
namespace SettingsPage {

// "/cnn/" + page name + ".html" below the base address.
QUrl address(const InstallSettings& settings);
// Every "<br>" removed (exact case), split at CR LF, LF or CR; a final line break ends the last line.
QStringList parse(const QByteArray& body);
// GET and parse; throws Http::Error with the client's text. The page carries the database login: a plain
// http address to another computer is refused unless the installation allows it (AllowPlainHttp). The
// installation's VendorCaFile is trusted for this and every later https request; unreadable, InstallSettings::Error.
QStringList fetch(const InstallSettings& settings);

} // namespace SettingsPage
