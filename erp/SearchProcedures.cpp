#include "erp/SearchProcedures.h"

#include "erp/Procedures.h"
#include "erp/SearchKeyIndex.h"
#include "erp/SqliteDb.h"

#include <QHash>

#include <string>
#include <unordered_set>
#include <vector>

namespace erp {

namespace {

struct Dealer {
    qint64 group = -1; // discount group (GRUP TIP 1300)
};

// @carigrupid carries the dealer's CARI.ID; the main window's advertised products pass a discount group
// instead, which is used as it is when no dealer has that id.
Dealer dealerOf(SqliteDb& db, const QVariant& cariGrupId)
{
    Dealer d;
    if (cariGrupId.isNull())
        return d;
    const ResultSet r = db.query(QStringLiteral("SELECT OZELGRUP1 FROM CARI WHERE ID=?"), {cariGrupId});
    d.group = r.rowCount() > 0 ? r.at(0, 0).toLongLong() : cariGrupId.toLongLong();
    return d;
}

const QStringList& columnNames()
{
    static const QStringList names{
        QStringLiteral("KOD"),
        QStringLiteral("ID"),
        QStringLiteral("ADI"),
        QStringLiteral("OZELALAN1"),
        QStringLiteral("OZELALAN6"),
        QStringLiteral("MIKTAR"),
        QStringLiteral("MARKA"),
        QStringLiteral("BIRIM"),
        QStringLiteral("ISKONTO"),
        QStringLiteral("ISKONTO2"),
        QStringLiteral("ISKONTOLUSU"),
        QStringLiteral("FIYATI"),
        QStringLiteral("SEMBOL"),
        QStringLiteral("PROGRAM_ADI"),
        QStringLiteral("RESIMDURUM"),
        QStringLiteral("DOVIZLITL"),
        QStringLiteral("KAMPANYADURUMU"),
        QStringLiteral("ORAN"),
        QStringLiteral("DOVIZID"),
    };
    return names;
}

ResultSet emptyProductRows()
{
    static const FieldType types[] = {
        FieldType::Text,  FieldType::Integer, FieldType::Text,  FieldType::Text,    FieldType::Text,
        FieldType::Text,  FieldType::Text,    FieldType::Text,  FieldType::Float,   FieldType::Float,
        FieldType::Float, FieldType::Float,   FieldType::Text,  FieldType::Text,    FieldType::Text,
        FieldType::Float, FieldType::Text,    FieldType::Float, FieldType::Integer,
    };
    ResultSet rs;
    const QStringList& names = columnNames();
    for (int i = 0; i < names.size(); ++i)
        rs.columns.append(ColumnInfo{names[i], types[i], QString()});
    return rs;
}

QString stockStatus(bool tedarik, const QVariant& mevcut)
{
    if (tedarik)
        return QStringLiteral("TEDARİK");
    if (mevcut.isNull())
        return QStringLiteral("VAR"); // no stock row: the ERP reports such products as available
    const double m = mevcut.toDouble();
    if (m <= 0)
        return QStringLiteral("YOK");
    if (m <= 10)
        return QStringLiteral("SINIRLI");
    return QStringLiteral("VAR");
}

// The product rows of `ids`, in that order, priced for the dealer. Where a table holds several rows for a
// product, the one with the lowest ID is the product's. The tables' indexes hold every column read here
// beside the product card, so each lookup ends in its index.
ResultSet productRows(SqliteDb& db, const Dealer& dealer, const std::vector<qint64>& ids)
{
    ResultSet rs = emptyProductRows();
    if (ids.empty())
        return rs;

    // Latest rate of each currency.
    QHash<qint64, double> rates;
    const ResultSet kur = db.query(QStringLiteral("SELECT D.ID, (SELECT KURVALUE FROM KURGIRIS K WHERE K.DOVIZID=D.ID "
                                                  "ORDER BY K.TARIH DESC LIMIT 1) FROM DOVIZ D"));
    for (int r = 0; r < kur.rowCount(); ++r)
        if (!kur.at(r, 1).isNull() && kur.at(r, 1).toDouble() > 0)
            rates.insert(kur.at(r, 0).toLongLong(), kur.at(r, 1).toDouble());

    // The dealer group's rates per product group (STOK.OZELGRUP8), read exactly as the basket listing reads
    // them: a product group without a row has no discount, so the search never shows a rate the basket and
    // the order would not give. The matrix's rows for part makers belong to other reports.
    QHash<qint64, std::pair<double, double>> matrix;
    const ResultSet isk = db.query(
        QStringLiteral("SELECT STOKGRUPID, ISKONTO1, ISKONTO2 FROM ISKMATRIS_GRUP WHERE CARIGRUPID=?"), {dealer.group});
    for (int r = 0; r < isk.rowCount(); ++r)
        matrix.insert(isk.at(r, 0).toLongLong(), {isk.at(r, 1).toDouble(), isk.at(r, 2).toDouble()});

    // Only integers go into the list, so the statement's text cannot be steered by a search text.
    QString list;
    list.reserve(int(ids.size()) * 8);
    for (qint64 id : ids) {
        if (!list.isEmpty())
            list += u',';
        list += QString::number(id);
    }
    const ResultSet rows = db.query(
        QStringLiteral(
            "SELECT S.ID, S.KOD, S.ADI, S.OZELALAN1, S.OZELALAN6, S.OZELGRUP8, S.TEDARIKLI,"
            " F.FIYAT, F.DOVIZID, F.KDVDAHIL, D.SEMBOL, K.ORAN, GM.IZAH, GB.IZAH,"
            " (SELECT MEVCUT FROM STK_AYLIK A WHERE A.KARTID=S.ID AND A.AY=0 AND A.YIL=0 AND A.DEPOID=-2 ORDER BY A.ID"
            "  LIMIT 1),"
            " (SELECT PROGRAM_ADI FROM USER_PROGRAM U WHERE U.RECORDID=S.ID AND U.PARAMETRE=1 ORDER BY U.ID LIMIT 1),"
            " EXISTS (SELECT 1 FROM STK_FIYAT C WHERE C.STOKID=S.ID AND C.TIP='K')"
            " FROM STOK S"
            " LEFT JOIN STK_FIYAT F ON F.ID=(SELECT P.ID FROM STK_FIYAT P WHERE P.STOKID=S.ID AND P.TIP='S'"
            "  AND P.DEFFIYAT=1 ORDER BY P.ID LIMIT 1)"
            " LEFT JOIN DOVIZ D ON D.ID=F.DOVIZID"
            " LEFT JOIN KDV K ON K.ID=S.KDVID"
            " LEFT JOIN GRUP GM ON GM.ID=S.OZELGRUP1"
            " LEFT JOIN GRUP GB ON GB.ID=(SELECT B.BIRIMID FROM STK_BIRIM B WHERE B.STOKID=S.ID AND B.SIRANO=0"
            "  ORDER BY B.ID LIMIT 1)"
            " WHERE S.ID IN (%1)")
            .arg(list));
    QHash<qint64, int> rowOf;
    rowOf.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        rowOf.insert(rows.at(r, 0).toLongLong(), r);

    rs.cells.reserve(ids.size() * size_t(rs.columnCount()));
    for (qint64 id : ids) {
        const auto found = rowOf.constFind(id);
        if (found == rowOf.constEnd())
            continue;
        const int r = *found;
        auto v = [&](int c) { return rows.at(r, c); };

        const std::pair<double, double> disc =
            v(5).isNull() ? std::pair<double, double>{0, 0} : matrix.value(v(5).toLongLong(), {0, 0});
        const QVariant fiyat = v(7);
        const QVariant dovizId = v(8);
        const double oran = v(11).toDouble();
        // A price in a currency without a rate has no lira figure: it stays NULL rather than being read as lira.
        const qint64 currency = dovizId.toLongLong(); // 1 is the lira; NULL and -1 mean none, so lira too
        const auto rate = rates.constFind(currency);
        const bool priced = !fiyat.isNull() && (currency <= 1 || rate != rates.constEnd());
        QVariant dovizliTl, netPrice;
        if (priced) {
            const double tl = fiyat.toDouble() * (currency <= 1 ? 1.0 : *rate);
            dovizliTl = tl;
            const double vatFactor = (v(9).isNull() || v(9).toBool()) ? 1.0 : 1.0 + oran / 100.0;
            netPrice = tl * (1.0 - disc.first / 100.0) * (1.0 - disc.second / 100.0) * vatFactor;
        }
        const QVariant programAdi = v(15);
        rs.cells.insert(rs.cells.end(),
                        {v(1), v(0), v(2), v(3), v(4), stockStatus(v(6).toBool(), v(14)), v(12), v(13), disc.first,
                         disc.second, netPrice, fiyat, v(10), programAdi,
                         programAdi.isNull() ? QStringLiteral("RESİM YOK") : QStringLiteral("RESİM VAR"), dovizliTl,
                         v(16).toBool() ? QVariant(QStringLiteral("KAMPANYALI")) : QVariant(QString()), v(11),
                         dovizId});
    }
    return rs;
}

std::string needleOf(const QVariant& value)
{
    return searchKey(value.toString()).toStdString();
}

ResultSet stokSearch(ProcCall& call)
{
    SqliteDb& db = call.db();
    const std::string needle = needleOf(call.value(QStringLiteral("@SFIELD")));
    const Dealer dealer = dealerOf(db, call.value(QStringLiteral("@carigrupid")));
    if (needle.empty())
        return emptyProductRows(); // an empty box lists nothing rather than the whole catalogue
    return productRows(db, dealer, productsWithKeys(db, {needle}));
}

ResultSet stokSearchAll(ProcCall& call)
{
    SqliteDb& db = call.db();
    std::vector<std::string> words;
    for (int i = 1; i <= 10; ++i) {
        std::string w = needleOf(call.value(QStringLiteral("@SFIELD%1").arg(i)));
        if (!w.empty())
            words.push_back(std::move(w));
    }
    const Dealer dealer = dealerOf(db, call.value(QStringLiteral("@carigrupid")));
    if (words.empty())
        return emptyProductRows();
    return productRows(db, dealer, productsWithKeys(db, words));
}

ResultSet stokSearchCategory(ProcCall& call)
{
    SqliteDb& db = call.db();
    QString marka, alan;
    FieldKeys wanted;
    bool any = false;
    for (int i = 1; i <= 9; ++i) {
        const QString text = call.value(QStringLiteral("@SFIELD%1").arg(i)).toString();
        const int colon = text.indexOf(u':');
        if (colon < 0)
            continue;
        const QString prefix = text.left(colon).trimmed().toLower();
        const QString value = text.mid(colon + 1).trimmed();
        if (value.isEmpty())
            continue;
        static const QHash<QString, KeyField> fieldOf{{QStringLiteral("kod"), KeyField::Code},
                                                      {QStringLiteral("ad"), KeyField::Name},
                                                      {QStringLiteral("oem1"), KeyField::Oem1},
                                                      {QStringLiteral("oem2"), KeyField::Oem6},
                                                      {QStringLiteral("oem3"), KeyField::Maker}};
        if (prefix == u"marka") {
            marka = value;
        } else if (prefix == u"alan") {
            alan = value;
        } else if (const auto f = fieldOf.constFind(prefix); f != fieldOf.constEnd()) {
            wanted[size_t(*f)] = searchKey(value).toStdString();
            if (wanted[size_t(*f)].empty())
                continue;
        } else {
            continue;
        }
        any = true;
    }
    const Dealer dealer = dealerOf(db, call.value(QStringLiteral("@carigrupid")));
    if (!any)
        return emptyProductRows(); // no criteria: nothing rather than the whole catalogue

    std::unordered_set<qint64> vehicleIds;
    const bool byVehicle = !marka.isEmpty() || !alan.isEmpty();
    if (byVehicle) {
        const ResultSet r = db.query(QStringLiteral("SELECT DISTINCT SHM_ID FROM VW_SHM_KART WHERE"
                                                    " (?='' OR SHM_OZEL_GRUP_01=?) AND (?='' OR SHM_OZEL_GRUP_02=?)"),
                                     {marka, marka, alan, alan});
        vehicleIds.reserve(size_t(r.rowCount()));
        for (int i = 0; i < r.rowCount(); ++i)
            vehicleIds.insert(r.at(i, 0).toLongLong());
    }
    return productRows(db, dealer, productsWithFieldKeys(db, wanted, byVehicle ? &vehicleIds : nullptr));
}

ResultSet reklamSearch(ProcCall& call)
{
    SqliteDb& db = call.db();
    const Dealer dealer = dealerOf(db, call.value(QStringLiteral("@carigrupid")));
    bool ok = false;
    const qint64 id = call.value(QStringLiteral("@SFIELD")).toLongLong(&ok);
    if (!ok)
        return emptyProductRows();
    const ResultSet active =
        db.query(QStringLiteral("SELECT ID FROM STOK WHERE ID=? AND COALESCE(AKTIF, 1) <> 0"), {id});
    if (active.rowCount() == 0)
        return emptyProductRows();
    return productRows(db, dealer, {id});
}

} // namespace

void registerSearchProcedures()
{
    // Every word is a parameter without a default: the clients send the unused ones as empty strings.
    auto words = [](int count) {
        ParamDecls params{{QStringLiteral("@carigrupid")}};
        for (int i = 1; i <= count; ++i)
            params.append({QStringLiteral("@SFIELD%1").arg(i)});
        return params;
    };
    const ParamDecls single{{QStringLiteral("@carigrupid")}, {QStringLiteral("@SFIELD")}};
    registerProcedure(QStringLiteral("stoksearch"), single, stokSearch);
    registerProcedure(QStringLiteral("stoksearchALL"), words(10), stokSearchAll);
    registerProcedure(QStringLiteral("stoksearchCATEGORY"), words(9), stokSearchCategory);
    registerProcedure(QStringLiteral("reklamsearch"), single, reklamSearch);
}

} // namespace erp
