#include "erp/BasketProcedures.h"

#include "erp/Procedures.h"
#include "erp/SqliteDb.h"

#include <sqlite3.h>

namespace erp {

namespace {

// Runs the body in one write transaction of its own, so that looking for the dealer's line and writing it
// cannot interleave with another client's insert. Inside the caller's transaction the body runs as it is: it
// writes one statement, which SQLite applies whole or not at all.
template <typename Body>
void atomically(SqliteDb& db, Body body)
{
    if (sqlite3_get_autocommit(db.handle()) == 0) {
        body();
        return;
    }
    db.script(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        body();
    } catch (...) {
        db.script(QStringLiteral("ROLLBACK"));
        throw;
    }
    db.script(QStringLiteral("COMMIT"));
}

ResultSet basketInsert(ProcCall& call)
{
    SqliteDb& db = call.db();
    const QVariant insupd = call.value(QStringLiteral("@INSUPD"));
    const QVariant cariid = call.value(QStringLiteral("@cariid"));
    const QVariant stokid = call.value(QStringLiteral("@stokid"));
    const QVariant tarih = call.value(QStringLiteral("@tarih"));
    const QVariant saat = call.value(QStringLiteral("@saat"));
    const QVariant miktar = call.value(QStringLiteral("@miktar"));
    const QVariant fiyat = call.value(QStringLiteral("@fiyat"));
    const QVariant tutar = call.value(QStringLiteral("@tutar"));
    const QVariant onay = call.value(QStringLiteral("@onay"));
    const QVariant beklet = call.value(QStringLiteral("@beklet"));

    atomically(db, [&] {
        const bool insert = insupd.toInt() == 1;
        // A new line is written unless the dealer has one for the product already: one statement for the
        // common case, the adding of many lines at once being made of it.
        if (insert
            && db.execute(
                   QStringLiteral(
                       "INSERT INTO KRV_BASKET (CARIID, STOKID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET,"
                       " KDVDURUM, ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, ISKONTO5, KAMPANYAFIYAT, ISKONTOLUFIYAT,"
                       " KDVORAN) SELECT ?1,?2,?3,?4,?5,?6,?7,?8,COALESCE(?9,0),?10,?11,?12,?13,?14,?15,?16,?17,?18"
                       " WHERE NOT EXISTS (SELECT 1 FROM KRV_BASKET WHERE CARIID=?1 AND STOKID=?2)"),
                   {cariid, stokid, tarih, saat, miktar, fiyat, tutar, onay, beklet,
                    call.value(QStringLiteral("@KDVDURUM")), call.value(QStringLiteral("@ISKONTO1")),
                    call.value(QStringLiteral("@ISKONTO2")), call.value(QStringLiteral("@ISKONTO3")),
                    call.value(QStringLiteral("@ISKONTO4")), call.value(QStringLiteral("@ISKONTO5")),
                    call.value(QStringLiteral("@KAMPANYAFIYAT")), call.value(QStringLiteral("@ISKONTOLUFIYAT")),
                    call.value(QStringLiteral("@KDVORAN"))})
                   > 0)
            return;
        const ResultSet existing = db.query(
            QStringLiteral("SELECT ID, MIKTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=? ORDER BY ID LIMIT 1"),
            {cariid, stokid});
        if (existing.rowCount() == 0)
            return; // an update of a line that is not there changes nothing
        QVariant newMiktar = miktar;
        QVariant newTutar = tutar;
        if (insert) {
            // Another client of the same dealer added this product meanwhile: one line keeps both quantities,
            // at the price of this call, and its amount follows from them as every other rewrite's does.
            newMiktar = existing.at(0, 1).toDouble() + miktar.toDouble();
            newTutar = fiyat.isNull() ? QVariant() : QVariant(fiyat.toDouble() * newMiktar.toDouble());
        }
        db.execute(QStringLiteral("UPDATE KRV_BASKET SET MIKTAR=?, FIYAT=?, TUTAR=?, ONAY=?, TARIH=?, SAAT=?,"
                                  " BEKLET=COALESCE(?, BEKLET) WHERE ID=?"),
                   {newMiktar, fiyat, newTutar, onay, tarih, saat, beklet, existing.at(0, 0)});
    });
    return ResultSet();
}

} // namespace

void registerBasketProcedures()
{
    // Declared as the ERP declares it: every parameter without a default, NULL accepted for each.
    ParamDecls params;
    for (const char* name :
         {"@INSUPD",   "@cariid",   "@stokid",        "@tarih",          "@saat",     "@miktar",        "@fiyat",
          "@tutar",    "@onay",     "@beklet",        "@KDVDURUM",       "@ISKONTO1", "@ISKONTO2",      "@ISKONTO3",
          "@ISKONTO4", "@ISKONTO5", "@KAMPANYAFIYAT", "@ISKONTOLUFIYAT", "@KDVORAN",  "@RETURNSTKHARID"})
        params.append({QString::fromLatin1(name)});
    registerProcedure(QStringLiteral("KRV_BASKET_INSERT"), params, basketInsert);
}

} // namespace erp
