#pragma once

#include "platform/Clock.h"
#include "tests/support/DealerSession.h"

#include <QDateTime>

// A logged-in dealer (201) whose basket the test fills itself, at a fixed time later than its lines' time.
class OrderFixture : public DealerSession
{
public:
    static QDateTime now() { return QDateTime(ErpFixture::today(), QTime(14, 30)); }

    OrderFixture()
    {
        Clock::setNow([] { return now(); });
        login(0);
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
    }
    ~OrderFixture() { Clock::setNow({}); }

    // A basket line written earlier, its amount left stale on purpose: the recalculation puts it right.
    void putLine(int stokId, double miktar, double fiyat, int onay)
    {
        erp.db().execute(QStringLiteral("INSERT INTO KRV_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET, "
                                        "TARIH, SAAT) VALUES (?,?,?,?,0,?,0,'2026-06-10 00:00:00',"
                                        "'2026-06-10 09:15:00')"),
                         {dealerId(), stokId, miktar, fiyat, onay});
    }
    // The dealer's discount rates for the product's group (the basket listing's group is OZELGRUP5).
    void setDiscount(int stokId, double d1, double d2)
    {
        const QVariant group = erp.scalar(QStringLiteral("SELECT OZELGRUP8 FROM STOK WHERE ID=?"), {stokId});
        const QVariant dealerGroup = erp.scalar(QStringLiteral("SELECT OZELGRUP5 FROM CARI WHERE ID=?"), {dealerId()});
        erp.db().execute(QStringLiteral("DELETE FROM ISKMATRIS_GRUP WHERE STOKGRUPID=? AND CARIGRUPID=?"),
                         {group, dealerGroup});
        erp.db().execute(QStringLiteral("INSERT INTO ISKMATRIS_GRUP (STOKGRUPID, CARIGRUPID, ISKONTO1, ISKONTO2, "
                                        "ISKONTO3, ISKONTO4, ISKONTO5) VALUES (?,?,?,?,0,0,0)"),
                         {group, dealerGroup, d1, d2});
    }
    // The whole basket of the dealer as text, to compare before and after.
    QString basketSnapshot()
    {
        const ResultSet r = erp.db().query(QStringLiteral("SELECT ID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, TARIH, SAAT "
                                                          "FROM KRV_BASKET WHERE CARIID=? ORDER BY ID"),
                                           {dealerId()});
        QStringList rows;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << r.at(i, c).toString();
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }
    int firstDeliveryMethod()
    {
        return erp.scalar(QStringLiteral("SELECT ID FROM GRUP WHERE TIP=1204 ORDER BY ID LIMIT 1")).toInt();
    }
    int countOf(const QString& sql, const QVector<QVariant>& binds = {}) { return erp.scalar(sql, binds).toInt(); }
};
