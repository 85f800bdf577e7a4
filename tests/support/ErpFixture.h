#pragma once

#include "data/Connection.h"
#include "erp/DemoData.h"
#include "erp/SqliteDb.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

// A fresh embedded ERP database for one test, in its own temporary folder.
//
// Seeded (the default) is a small copy of the demo database, the same in every run:
// - the three demo dealers of erp::demo::dealers(): ids 201, 202, 203, codes "120.01.0201" ...,
//   passwords (CARI.OZELALAN5) "OZ201", "KD202", "EGE203" (upper case: the main window switches Caps Lock on); each has
//   an address (BOLUMID 11200) and discount groups (GRUP TIP 1300) in OZELGRUP1 and OZELGRUP5, 202's two differ;
// - 40 products, ids 1..40, with properties by id: odd ids have a picture (USER_PROGRAM PARAMETRE=1),
//   id % 10 == 3, id % 20 == 10 and id % 20 == 14 a campaign price ("KAMPANYA FİYATI"; so 3, 13, 23, 33 in USD,
//   10, 30 in TL, 14, 34 in EUR), id % 5 == 3 priced in USD and id % 5 == 4 in EUR (others TL), id % 20 == 9
//   VAT 10 and id % 20 == 19 VAT 0 (others 20), id % 7: 0-3 in stock (MEVCUT > 10),
//   4 limited (1-10), 5 out of stock (0), 6 supplied on order (0, STOK.TEDARIKLI = 1); id 17 has no stock row;
// - two years of history up to Today (2025-01-01 .. 2026-06-15; FIRMA.DEVIRTARIHI 2025-01-01): invoices with
//   lines, collections, cheques, an opening transfer "Cari Devir" per dealer (two for 201), movements of
//   kind (13050, 360), of branch 4 and of the "TL2" ledger, CARI_AYLIK totals of the "TL" movements;
// - orders per dealer "B2B-<id>-0001".. : 0001-0003 invoiced, 0004 on a delivery note, 0005-0007 open;
// - delivery methods (GRUP TIP 1204), advertisements (KRV_PARAMETRE, REKLAM_MEDIA, REKLAM), one banner;
// - dealer 202 has two basket lines (products 1 and 2, the first marked); the others' baskets are empty;
// - no KRV_B2BUSERS and no B2B_ONERI_SIKAYET rows.
// Empty holds the schema only (with the ERP's fixed movement-kind names in HAREKET_TIPI).
class ErpFixture
{
public:
    enum class Content { Seeded, Empty };
    explicit ErpFixture(Content content = Content::Seeded);
    ~ErpFixture();

    static constexpr int Products = 40;
    static QDate today() { return QDate(2026, 6, 15); }
    static const erp::demo::Dealer& dealer(int index) { return erp::demo::dealers()[size_t(index)]; }

    QString path() const { return m_path; }
    QString dataSource() const { return QStringLiteral("sqlite:") + m_path; }
    ConnectionSettings settings() const;

    // A direct connection for arranging rows and checking effects (statements in SQLite's dialect).
    SqliteDb& db();
    // Convenience: the first column of the first row, or a null value.
    QVariant scalar(const QString& sql, const QVector<QVariant>& binds = {});

    // Configures and opens a connection (for example DM->VelmData) on this database.
    void open(Connection& connection) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<SqliteDb> m_db;
};
