#include "login/SettingsPage.h"

#include "platform/Http.h"
#include "platform/InstallSettings.h"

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
    text.remove(QStringLiteral("<br>"), Qt::CaseSensitive);
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        lines.removeLast();
    return lines;
}

QStringList fetch(const InstallSettings& settings)
{
    try {
        return parse(Http::get(address(settings)));
    } catch (const Http::Error& e) {
        throw Http::Error(QStringLiteral("Ayar sayfasına ulaşılamadı: ") + e.text());
    }
}

} // namespace SettingsPage
