#include "erp/BasketProcedures.h"

#include "erp/Procedures.h"
#include "erp/SqliteDb.h"

#include <sqlite3.h>

namespace erp {

namespace {

QVariant optional(ProcCall& call, const QString& name)
{
    return call.has(name) ? call.value(name) : QVariant();
}

// Runs the body in one write transaction of its own, or inside the caller's when one is open, so that
// looking for the dealer's line and writing it cannot interleave with another client's insert.
template <typename Body>
void atomically(SqliteDb& db, Body body)
{
    const bool own = sqlite3_get_autocommit(db.handle()) != 0;
    db.script(own ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT KRV_BASKET_INSERT"));
    try {
        body();
    } catch (...) {
        db.script(own ? QStringLiteral("ROLLBACK")
                      : QStringLiteral("ROLLBACK TO KRV_BASKET_INSERT; RELEASE KRV_BASKET_INSERT"));
        throw;
    }
    db.script(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE KRV_BASKET_INSERT"));
}

ResultSet basketInsert(ProcCall& call)
{
    SqliteDb& db = call.db();
    const QVariant insupd = call.value(QStringLiteral("@INSUPD"));
    const QVariant cariid = call.value(QStringLiteral("@cariid"));
    const QVariant stokid = call.value(QStringLiteral("@stokid"));
    const QVariant tarih = optional(call, QStringLiteral("@tarih"));
    const QVariant saat = optional(call, QStringLiteral("@saat"));
    const QVariant miktar = optional(call, QStringLiteral("@miktar"));
    const QVariant fiyat = optional(call, QStringLiteral("@fiyat"));
    const QVariant tutar = optional(call, QStringLiteral("@tutar"));
    const QVariant onay = optional(call, QStringLiteral("@onay"));
    const QVariant beklet = optional(call, QStringLiteral("@beklet"));

    atomically(db, [&] {
        const ResultSet existing = db.query(
            QStringLiteral("SELECT ID, MIKTAR, TUTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=? ORDER BY ID LIMIT 1"),
            {cariid, stokid});
        const bool insert = insupd.toInt() == 1;
        if (insert && existing.rowCount() == 0) {
            db.execute(QStringLiteral(
                           "INSERT INTO KRV_BASKET (CARIID, STOKID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET,"
                           " KDVDURUM, ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, ISKONTO5, KAMPANYAFIYAT, ISKONTOLUFIYAT,"
                           " KDVORAN) VALUES (?,?,?,?,?,?,?,?,COALESCE(?,0),?,?,?,?,?,?,?,?,?)"),
                       {cariid, stokid, tarih, saat, miktar, fiyat, tutar, onay, beklet,
                        optional(call, QStringLiteral("@KDVDURUM")), optional(call, QStringLiteral("@ISKONTO1")),
                        optional(call, QStringLiteral("@ISKONTO2")), optional(call, QStringLiteral("@ISKONTO3")),
                        optional(call, QStringLiteral("@ISKONTO4")), optional(call, QStringLiteral("@ISKONTO5")),
                        optional(call, QStringLiteral("@KAMPANYAFIYAT")),
                        optional(call, QStringLiteral("@ISKONTOLUFIYAT")), optional(call, QStringLiteral("@KDVORAN"))});
            return;
        }
        if (existing.rowCount() == 0)
            return; // an update of a line that is not there changes nothing
        QVariant newMiktar = miktar;
        QVariant newTutar = tutar;
        if (insert) {
            // Another client of the same dealer added this product meanwhile: one line keeps both quantities.
            newMiktar = existing.at(0, 1).toDouble() + miktar.toDouble();
            newTutar = existing.at(0, 2).toDouble() + tutar.toDouble();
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
    registerProcedure(QStringLiteral("KRV_BASKET_INSERT"), basketInsert);
}

} // namespace erp
