/*
 * Builds the settings page address from the installation settings, fetches the page over Http and
 * splits its body into lines. fetch first installs the vendor CA file. It then refuses a plain
 * http address unless the installation allows it or the address is loopback. Every Http::Error
 * from the address check or the request is rethrown with one prefix.
 */
#include "login/SettingsPage.h"

#include "platform/Http.h"
#include "platform/InstallSettings.h"

#include <QDir>
#include <QRegularExpression>

namespace SettingsPage {

QUrl address(const InstallSettings& settings)
{
    return QUrl(settings.updaterBaseUrl + QStringLiteral("/cnn/") + settings.settingsPageName
                + QStringLiteral(".html"));
}

QStringList parse(const QByteArray& body)
{
    QString text = QString::fromUtf8(body);
    // The "<br>" tags go before the empty check, so a body of only "<br>" gives no lines.
    text.remove(QStringLiteral("<br>"), Qt::CaseSensitive);
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // "a\r\nb\n" splits into a, b and an empty piece, and dropping the last piece leaves a, b;
    // "a\n\n" leaves a and one empty line.
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        lines.removeLast();
    return lines;
}

namespace {

void trustVendorAuthorities(const InstallSettings& settings)
{
    // Set once here, they serve the later requests to the same server (updater, runtime) as well.
    if (Http::setExtraCaCertificates(settings.vendorCaFile) == 0 && !settings.vendorCaFile.isEmpty())
        throw InstallSettings::Error(
            QStringLiteral("Kurulum ayarındaki sertifika dosyası okunamadı: %1 (setup.ini, [Updater] VendorCaFile).")
                .arg(QDir::toNativeSeparators(settings.vendorCaFile)));
}

void checkTransport(const QUrl& page, const InstallSettings& settings)
{
    if (page.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0 || settings.allowPlainHttp
        || Http::isLoopback(page))
        return;
    throw Http::Error(page, QStringLiteral("ayar sayfası veritabanı bağlantı bilgilerini taşıdığı için şifresiz "
                                           "(http) adresten alınmaz. setup.ini dosyasındaki UpdaterBaseUrl adresini "
                                           "https ile yazın ya da [Updater] bölümüne AllowPlainHttp=1 ekleyin"));
}

} // namespace

QStringList fetch(const InstallSettings& settings)
{
    trustVendorAuthorities(settings);
    try {
        const QUrl page = address(settings);
        checkTransport(page, settings);
        // The transport check sits inside the try so its refusal also gets the prefix; an
        // unreadable CA file throws InstallSettings::Error unwrapped, since it comes before the
        // try.
        return parse(Http::get(page));
    } catch (const Http::Error& e) {
        throw Http::Error(QStringLiteral("Ayar sayfasına ulaşılamadı: ") + e.text());
    }
}

} // namespace SettingsPage
