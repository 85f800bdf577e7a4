#pragma once

#include <QDate>
#include <QString>

#include <array>

class SqliteDb;

namespace erp::demo {

// What the demo database holds; the same options give the same database.
struct Options {
    int products = 3000;
    quint32 seed = 1;
    QDate today = QDate(2026, 6, 15); // the last day of the generated history
    bool basketLines = true;          // a few basket lines for the second dealer
};

// The three demo dealers. Their ids, codes and passwords are fixed whatever the seed.
struct Dealer {
    int id;
    const char* code;
    const char* password; // CARI.OZELALAN5
    const char* name;     // CARI.ADI (UTF-8)
    const char* group1;   // discount group of OZELGRUP1 (GRUP TIP 1300 IZAH)
    const char* group5;   // discount group of OZELGRUP5
};
const std::array<Dealer, 3>& dealers();

// GRUP kinds the generator fills.
enum GrupTip {
    TipUlke = 1,
    TipSehir = 2,
    TipFiyatAdi = 11,
    TipAracMarka = 100,
    TipAracModel = 101,
    TipUretici = 104,
    TipBirim = 105,
    TipStokGrubu = 108,
    TipTeslimat = 1204,
    TipCariGrubu = 1300,
};

// Fills an empty database (schema included). Pictures are drawn with QPainter: a QGuiApplication must
// exist.
void generate(SqliteDb& db, const Options& options);

// Writes a new database file. An existing file is refused unless `overwrite`; throws DatabaseError with
// a message for the user.
void generateFile(const QString& path, const Options& options, bool overwrite);

} // namespace erp::demo
