#include "catalogue/SearchQuery.h"

#include <stdexcept>

namespace SearchQuery
{

QStringList pieces(const QString& text)
{
    return text.split(u' ', Qt::KeepEmptyParts);
}

QStringList wordParams(const QString& text)
{
    QStringList words = pieces(text);
    if (words.size() > MaxWords)
        throw std::runtime_error(QStringLiteral("Arama metni en fazla %1 kelime olabilir; %2 kelime yazıldı. "
                                                "Lütfen aramanızı kısaltınız.")
                                     .arg(MaxWords)
                                     .arg(words.size())
                                     .toStdString());
    while (words.size() < MaxWords)
        words.append(QString());
    return words;
}

QStringList categoryParams(const Criteria& c)
{
    auto with = [](const char* prefix, const QString& value) {
        return value.isEmpty() ? QString() : QString::fromUtf8(prefix) + value;
    };
    return { with("Marka:", c.brand), with("Alan:", c.model), QString(), with("Oem3:", c.maker), with("Oem1:", c.oem),
        with("Oem2:", c.second), QString(), with("Kod:", c.code), with("Ad:", c.name) };
}

} // namespace SearchQuery
