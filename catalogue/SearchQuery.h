#pragma once

#include <QString>
#include <QStringList>

// How the search window turns what the dealer typed into procedure parameters.
namespace SearchQuery {

// stoksearchALL takes ten words at most.
constexpr int MaxWords = 10;

// The search procedures return the best matches only, this many at most.
constexpr int ResultCap = 1000;

// What the window says next to the row count when a result may have been cut at the cap; empty below it.
QString cutNotice(int rows);

// The text split at every blank: blank count + 1 pieces, consecutive blanks giving empty pieces. A text
// without blanks gives one piece (the one-box search).
QStringList pieces(const QString& text);

// The ten word parameters of a word search: the pieces, then empty strings. Throws std::runtime_error with
// the dealer's message when there are more than ten pieces.
QStringList wordParams(const QString& text);

// The detailed search's criteria as the dealer chose them; the lists are empty when their first (empty)
// entry or nothing is chosen.
struct Criteria {
    QString brand;  // "Araç Markası"
    QString model;  // "Kullanım Alanı"
    QString oem;    // "OEM Kodu"
    QString second; // "İkinci Kod"
    QString maker;  // "Üretici Kodu"
    QString code;   // "Ürün Kodu"
    QString name;   // "Ürün Adı"
};

// @SFIELD1 .. @SFIELD9 of stoksearchCATEGORY: each a prefix and the value, or the empty string.
QStringList categoryParams(const Criteria& criteria);

} // namespace SearchQuery
