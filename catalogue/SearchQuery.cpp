/*
 * Turns the dealer's search text and detailed criteria into fixed-length parameter lists for the
 * search procedures, and words the notice shown when a result reaches the row cap.
 */
#include "catalogue/SearchQuery.h"

#include <QLocale>

#include <stdexcept>

namespace SearchQuery {

QStringList pieces(const QString& text)
{
    // KeepEmptyParts gives one piece per blank, so "a  b" yields three pieces, all counted toward
    // the limit.
    return text.split(u' ', Qt::KeepEmptyParts);
}

QString cutNotice(int rows)
{
    // A result of exactly ResultCap rows already counts as possibly cut.
    if (rows < ResultCap)
        return QString();
    return QStringLiteral("En iyi eşleşen ilk %1 ürün gösteriliyor; aradığınız ürün listede yoksa lütfen aramanızı "
                          "daraltınız.")
        .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(ResultCap));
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
    // The list is padded to exactly MaxWords so that every word parameter gets a value; "a b"
    // gives two words and eight empty strings.
    while (words.size() < MaxWords)
        words.append(QString());
    return words;
}

QStringList categoryParams(const Criteria& c)
{
    auto with = [](const QString& prefix, const QString& value) {
        return value.isEmpty() ? QString() : prefix + value;
    };
    return {with(QStringLiteral("Marka:"), c.brand),
            with(QStringLiteral("Alan:"), c.model),
            QString(),
            with(QStringLiteral("Oem3:"), c.maker),
            with(QStringLiteral("Oem1:"), c.oem),
            with(QStringLiteral("Oem2:"), c.second),
            QString(),
            with(QStringLiteral("Kod:"), c.code),
            with(QStringLiteral("Ad:"), c.name)};
}

} // namespace SearchQuery
