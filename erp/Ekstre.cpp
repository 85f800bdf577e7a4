#include "erp/Ekstre.h"

#include "erp/Procedures.h"
#include "erp/SqliteDb.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace erp {

namespace {

constexpr FieldType I = FieldType::Integer;
constexpr FieldType F = FieldType::Float;
constexpr FieldType T = FieldType::Text;
constexpr FieldType D = FieldType::DateTime;
constexpr FieldType B = FieldType::Blob;

// Movement columns that the statement reads from VW_CARI_HAREKET, in result order after KUMULATIF.
const EkstreColumn MovementColumns[] = {
    {"HAR_ID", I},
    {"HAR_CARI_ID", I},
    {"HAR_OWNER_ID", I},
    {"HAR_OWN_BOLUM_ID", I},
    {"HAR_FIS_TIPI_INDEX", I},
    {"HAR_FIS_TIPI", T},
    {"HAR_ISLEM_TIPI_INDEX", I},
    {"HAR_ISLEM_TIPI", T},
    {"HAR_EVRAK_NO", T},
    {"HAR_ISLEM_TARIHI", D},
    {"FAT_ORTALAMA_VADE", D},
    {"FAT_ORTALAMA_GUN", I},
    {"HAR_IZAH", T},
    {"HAR_OZEL_ALAN_01", T},
    {"HAR_OZEL_ALAN_02", T},
    {"HAR_OZEL_ALAN_03", T},
    {"HAR_OZEL_ALAN_04", T},
    {"HAR_OZEL_ALAN_05", T},
    {"HAR_OZEL_GRUP_01", T},
    {"HAR_OZEL_GRUP_02", T},
    {"HAR_OZEL_GRUP_03", T},
    {"HAR_OZEL_GRUP_04", T},
    {"HAR_OZEL_GRUP_05", T},
    {"HAR_DOVIZ_ID", I},
    {"HAR_DOVIZ_KODU", T},
    {"HAR_YEREL_KUR", F},
    {"HAR_RAPOR_KUR", F},
    {"HAR_TUTAR", F},
    {"HAR_TUTAR_BORC", F},
    {"HAR_TUTAR_ALACAK", F},
    {"HAR_BAKIYE", F},
    {"HAR_TUTAR_YEREL", F},
    {"HAR_TUTAR_BORC_YEREL", F},
    {"HAR_TUTAR_ALACAK_YEREL", F},
    {"HAR_BAKIYE_YEREL", F},
    {"HAR_TUTAR_RAPOR", F},
    {"HAR_TUTAR_BORC_RAPOR", F},
    {"HAR_TUTAR_ALACAK_RAPOR", F},
    {"HAR_BAKIYE_RAPOR", F},
};

// The dealer card in the ERP's account-card layout; only ID, KODU and ADI carry values here.
const EkstreColumn CardColumns[] = {
    {"ID", I},
    {"KODU", T},
    {"ADI", T},
    {"DURUMU_INDEX", I},
    {"DURUMU", T},
    {"TIPI_INDEX", I},
    {"TIPI", T},
    {"VERGI_DAIRESI", T},
    {"VERGI_NUMARASI", T},
    {"ALIS_ODEME_PLANI_ID", I},
    {"ALIS_ODEME_PLANI", T},
    {"SATIS_ODEME_PLANI_ID", I},
    {"SATIS_ODEME_PLANI", T},
    {"ISKONTO_ORANI", F},
    {"ALIS_KUR_YERI_ID", I},
    {"ALIS_KUR_YERI", T},
    {"SATIS_KUR_YERI_ID", I},
    {"SATIS_KUR_YERI", T},
    {"PARA_BIRIMI_ID", I},
    {"PARA_BIRIMI", T},
    {"ALIS_FIYAT_GRUBU_ID", I},
    {"ALIS_FIYAT_GRUBU", T},
    {"SATIS_FIYAT_GRUBU_ID", I},
    {"SATIS_FIYAT_GRUBU", T},
    {"MUTABAKAT_TARIHI", D},
    {"IRSALIYEDE_FATURA_ADRESI_INDEDX", I},
    {"IRSALIYEDE_FATURA_ADRESI_KULLAN", T},
    {"ACIK_HESAP_LIMITI", F},
    {"ACIK_HESAP_LIMIT_ASIMI_INDEX", I},
    {"ACIK_HESAP_LIMIT_ASIMI", T},
    {"CEK_SENET_LIMITI", F},
    {"CEK_SENET_LIMIT_ASIMI_INDEX", I},
    {"CEK_SENET_LIMIT_ASIMI", T},
    {"IRSALIYE_RISKI", F},
    {"SIPARIS_RISKI", F},
    {"CEK_RISKI", F},
    {"SENET_RISKI", F},
    {"ALICI_MUHASEBE_KODU_ID", I},
    {"ALICI_MUHASEBE_KODU", T},
    {"SATICI_MUHASEBE_KODU_ID", I},
    {"SATICI_MUHASEBE_KODU", T},
    {"OZEL_GRUP_01", T},
    {"OZEL_GRUP_02", T},
    {"OZEL_GRUP_03", T},
    {"OZEL_GRUP_04", T},
    {"OZEL_GRUP_05", T},
    {"OZEL_ALAN_01", T},
    {"OZEL_ALAN_02", T},
    {"OZEL_ALAN_03", T},
    {"OZEL_ALAN_04", T},
    {"OZEL_ALAN_05", T},
    {"SON_ALIS_FATURASI", T},
    {"SON_SATIS_FATURASI", T},
    {"SON_ISLEM_TARIHI", D},
    {"SON_ISLEM_NO", T},
    {"SON_ISLEM_TIPI", T},
    {"NUFUS_BELGE_TURU_INDEX", I},
    {"NUFUS_BELGE_TURU", T},
    {"NUFUS_SERI_NO", T},
    {"NUFUS_NUFUS_NO", T},
    {"NUFUS_VATANDASLIK_NO", T},
    {"NUFUS_BABA_ADI", T},
    {"NUFUS_ANNE_ADI", T},
    {"NUFUS_DOGUM_YERI", T},
    {"NUFUS_DOGUM_TARIHI", D},
    {"NUFUS_MEDENI_HALI_INDEX", I},
    {"NUFUS_MEDENI_HALI", T},
    {"NUFUS_CINSIYET_INDEX", I},
    {"NUFUS_CINSIYET", T},
    {"NUFUS_DINI", T},
    {"NUFUS_KAN_GRUBU", T},
    {"NUFUS_IL", T},
    {"NUFUS_ILCE", T},
    {"NUFUS_SEMT", T},
    {"NUFUS_CILT_NO", T},
    {"NUFUS_AILE_SIRANO", T},
    {"NUFUS_SIRA_NO", T},
    {"NUFUS_VERILEN_YER", T},
    {"NUFUS_VERILIS_NEDENI", T},
    {"NUFUS_KAYIT_NO", T},
    {"NUFUS_VERILIS_TARIHI", D},
    {"FATURA_ADRES_1", T},
    {"FATURA_ADRES_2", T},
    {"FATURA_SEMT", T},
    {"FATURA_ILCE", T},
    {"FATURA_SEHIR", T},
    {"FATURA_ULKE", T},
    {"FATURA_POSTAKODU", T},
    {"FATURA_BOLGEKODU", T},
    {"FATURA_TELEFON_1", T},
    {"FATURA_TELEFON_2", T},
    {"FATURA_FAX", T},
    {"FATURA_GSM", T},
    {"FATURA_MAIL", T},
    {"FATURA_WEB", T},
    {"IRSALIYE_ADRES_1", T},
    {"IRSALIYE_ADRES_2", T},
    {"IRSALIYE_SEMT", T},
    {"IRSALIYE_ILCE", T},
    {"IRSALIYE_SEHIR", T},
    {"IRSALIYE_ULKE", T},
    {"IRSALIYE_POSTAKODU", T},
    {"IRSALIYE_BOLGEKODU", T},
    {"IRSALIYE_TELEFON_1", T},
    {"IRSALIYE_TELEFON_2", T},
    {"IRSALIYE_FAX", T},
    {"IRSALIYE_GSM", T},
    {"IRSALIYE_MAIL", T},
    {"IRSALIYE_WEB", T},
    {"BORC_TUTAR_YEREL", F},
    {"ALACAK_TUTAR_YEREL", F},
    {"PLASIYER_ID", I},
    {"PLASIYER_ADI_SOYADI", T},
    {"PLASIYER_TELEFON", T},
    {"CARI_PLASIYER_ID", I},
    {"CARI_PLASIYER_ADI_SOYADI", T},
    {"CARI_PLASIYER_TELEFON", T},
    {"KARSI_HESAP_KODU", T},
    {"KARSI_HESAP_ADI", T},
};

const EkstreColumn TailColumns[] = {
    {"HAR_SUBEID", I},     {"HAR_GENELGRUP1", T}, {"HAR_GENELGRUP2", T}, {"HAR_GENELGRUP3", T},
    {"HAR_GENELGRUP4", T}, {"HAR_GENELGRUP5", T}, {"NOTLAR", B},
};

constexpr int MovementCount = int(std::size(MovementColumns));
constexpr int CardCount = int(std::size(CardColumns));
constexpr int ColumnCount = 1 + MovementCount + CardCount + int(std::size(TailColumns));
static_assert(ColumnCount == 166, "the statement has 166 columns");

// Result positions.
constexpr int ColKumulatif = 0;
constexpr int ColMovement = 1;             // HAR_ID ...
constexpr int ColCard = 1 + MovementCount; // ID, KODU, ADI ...
constexpr int ColSube = ColCard + CardCount;

// Positions inside the movement block.
constexpr int MHarId = 0, MCariId = 1, MFisTipi = 5, MEvrakNo = 8, MTarih = 9, MDovizKodu = 24;
constexpr int MFirstAmount = 27, AmountCount = 12, MBakiyeYerel = 34;

// The (section, kind) pairs the statement lists.
const char* const KindFilter =
    "((H.HAR_OWN_BOLUM_ID=12700 AND H.HAR_FIS_TIPI_INDEX IN (10,11,20,21,22,23,30,31,40,41,50,51,70,80,81))"
    " OR (H.HAR_OWN_BOLUM_ID=13050 AND H.HAR_FIS_TIPI_INDEX IN (10,20,30,40,50,60,70,80,90,100,150,160,170,180,"
    "190,200,210,220,230,240,250,260,270,280,290,300,350,370,380,390,400))"
    " OR (H.HAR_OWN_BOLUM_ID=13100 AND H.HAR_FIS_TIPI_INDEX IN (10,11,12,13))"
    " OR (H.HAR_OWN_BOLUM_ID=13130 AND H.HAR_FIS_TIPI_INDEX IN (11,12,15))"
    " OR (H.HAR_OWN_BOLUM_ID=13160 AND H.HAR_FIS_TIPI_INDEX IN (13,14,18,20,21))"
    " OR (H.HAR_OWN_BOLUM_ID=16000 AND H.HAR_FIS_TIPI_INDEX IN (11))"
    " OR (H.HAR_OWN_BOLUM_ID=12600 AND H.HAR_FIS_TIPI_INDEX IN (10,11,20,21,30,31,40,41,42,43,50,51)))";

QVariant dateParam(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate: return SqliteDb::dateTimeText(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: return SqliteDb::dateTimeText(v.toDateTime());
    default: {
        const QString text = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
        if (!dt.isValid())
            throw DatabaseError(QStringLiteral("Conversion failed when converting date and/or time from character "
                                               "string: '%1'")
                                    .arg(text));
        return SqliteDb::dateTimeText(dt);
    }
    }
}

// A whole row as one key, for UNION's collapsing of identical rows.
QString rowKey(const std::vector<QVariant>& cells, size_t begin)
{
    QString key;
    for (size_t c = begin + 1; c < begin + ColumnCount; ++c) {
        const QVariant& v = cells[c];
        if (v.isNull())
            key += QStringLiteral("\x1e");
        else if (v.typeId() == QMetaType::QDateTime)
            key += SqliteDb::dateTimeText(v.toDateTime());
        else
            key += v.toString();
        key += QChar(0x1f);
    }
    return key;
}

double number(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// PVN_EKSTRE: the dealer's account statement with its running balance.
//
// The rows are those of the ERP's statement query: a carry-forward row (" Nakli Yekün", HAR_ID -1) per
// currency code and account totalling the movements before the start date, the movements between the
// dates (opening transfers "Cari Devir" at HAR_ID -2), of the selected kinds and branches 1-3, joined
// with UNION, of the currency @DK2, ordered by HAR_ID; KUMULATIF is the sum of HAR_BAKIYE_YEREL over the
// rows of currency @DK1 up to the row's HAR_ID, the carry-forward rows left out. One pass over the
// movements and a sort, instead of the query's correlated sub-select per row.
ResultSet pvnEkstre(ProcCall& call)
{
    const QVariant t1 = dateParam(call.value(QStringLiteral("@T1")));
    const QVariant t2 = dateParam(call.value(QStringLiteral("@T2")));
    (void)t2; // the carry-forward row totals the movements before the start date, not the end date
    const QVariant ck1 = call.value(QStringLiteral("@CK1"));
    const QVariant ca1 = call.value(QStringLiteral("@CA1"));
    const QVariant ck2 = call.value(QStringLiteral("@CK2"));
    const QVariant ca2 = call.value(QStringLiteral("@CA2"));
    const QVariant dk1 = call.value(QStringLiteral("@DK1"));
    const QVariant tt1 = dateParam(call.value(QStringLiteral("@TT1")));
    const QVariant tt2 = dateParam(call.value(QStringLiteral("@TT2")));
    const QVariant dk2 = call.value(QStringLiteral("@DK2"));

    ResultSet result;
    result.columns.reserve(ColumnCount);
    for (const EkstreColumn& c : ekstreColumns())
        result.columns << ColumnInfo{QString::fromLatin1(c.name), c.type, QString()};
    if (dk2.isNull())
        return result;

    QString select = QStringLiteral("SELECT ");
    // Dates come as their stored text: a statement has few distinct days, each turned into a date once.
    for (const EkstreColumn& c : MovementColumns) {
        if (c.type == D)
            select += QStringLiteral("H.%1 || '' AS %1,").arg(QLatin1String(c.name));
        else
            select += QStringLiteral("H.") + QLatin1String(c.name) + u',';
    }
    select +=
        QStringLiteral("K.ID, K.KODU, K.ADI, H.HAR_SUBEID,"
                       " (K.KODU=?1 AND K.ADI=?2 AND H.HAR_ISLEM_TARIHI<?3) AS IN_CARRY,"
                       " (K.KODU=?4 AND K.ADI=?5 AND H.HAR_ISLEM_TARIHI>=?6 AND H.HAR_ISLEM_TARIHI<=?7) AS IN_LIST"
                       " FROM VW_CARI_HAREKET H JOIN VW_CARI_KART K ON K.ID=H.HAR_CARI_ID"
                       " WHERE H.HAR_CARI_ID IN (SELECT ID FROM CARI WHERE (KOD=?1 AND ADI=?2) OR (KOD=?4 AND ADI=?5))"
                       " AND H.HAR_SUBEID IN (1,2,3) AND H.HAR_DOVIZ_KODU IN (?8,?9) AND ");
    select += QLatin1String(KindFilter);
    select += QStringLiteral(" ORDER BY H.HAR_ID");

    const ResultSet movements = call.db().query(select, {ck1, ca1, t1, ck2, ca2, tt1, tt2, dk1, dk2});
    const int inCard = MovementCount; // K.ID, K.KODU, K.ADI
    const int inSube = MovementCount + 3;
    const int inCarry = MovementCount + 4;
    const int inList = MovementCount + 5;

    const QString devir = QStringLiteral("Cari Devir");
    const QString dk1Text = dk1.isNull() ? QString() : dk1.toString();
    const QString dk2Text = dk2.toString();

    // Carry-forward totals per (currency code, account), in the order first met.
    struct Carry {
        QVariant currency, cariId;
        double amounts[AmountCount] = {};
        bool amountSeen[AmountCount] = {};
        QVariant id, kodu, adi, sube;
    };
    std::vector<Carry> carries;
    QHash<QString, size_t> carryIndex;

    // A row of the union: a listed movement (its row in `movements`) or a carry-forward row (-1 - index).
    struct Member {
        qlonglong harId;
        int source;
        QString currency;
    };
    std::vector<Member> members;
    members.reserve(size_t(movements.rowCount()) + 4);

    auto maxOf = [](QVariant& into, const QVariant& v) {
        if (!v.isNull() && (into.isNull() || QVariant::compare(v, into) == QPartialOrdering::Greater))
            into = v;
    };
    for (int r = 0; r < movements.rowCount(); ++r) {
        const QString currency = movements.at(r, MDovizKodu).toString();
        if (movements.at(r, inCarry).toLongLong() == 1) {
            const QString key = currency + QChar(0x1f) + movements.at(r, MCariId).toString();
            auto it = carryIndex.find(key);
            if (it == carryIndex.end()) {
                it = carryIndex.insert(key, carries.size());
                Carry c;
                c.currency = movements.at(r, MDovizKodu);
                c.cariId = movements.at(r, MCariId);
                carries.push_back(c);
            }
            Carry& c = carries[it.value()];
            for (int a = 0; a < AmountCount; ++a) {
                const QVariant v = movements.at(r, MFirstAmount + a);
                if (!v.isNull()) {
                    c.amounts[a] += v.toDouble();
                    c.amountSeen[a] = true;
                }
            }
            maxOf(c.id, movements.at(r, inCard));
            maxOf(c.kodu, movements.at(r, inCard + 1));
            maxOf(c.adi, movements.at(r, inCard + 2));
            const QVariant sube = movements.at(r, inSube);
            if (!sube.isNull() && (c.sube.isNull() || sube.toLongLong() < c.sube.toLongLong()))
                c.sube = sube;
        }
        if (movements.at(r, inList).toLongLong() == 1) {
            const bool opening = movements.at(r, MFisTipi).toString() == devir;
            members.push_back({opening ? -2 : movements.at(r, MHarId).toLongLong(), r, currency});
        }
    }
    for (size_t c = 0; c < carries.size(); ++c)
        members.push_back({-1, -1 - int(c), carries[c].currency.toString()});

    QHash<QString, QVariant> dates;
    auto date = [&dates](const QVariant& text) -> QVariant {
        if (text.isNull())
            return QVariant();
        const QString key = text.toString();
        auto it = dates.constFind(key);
        if (it == dates.constEnd()) {
            QDateTime dt = QDateTime::fromString(key, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(key.left(10), Qt::ISODate), QTime(0, 0));
            it = dates.insert(key, dt.isValid() ? QVariant(dt) : QVariant(key));
        }
        return it.value();
    };
    const QDateTime start =
        t1.isNull() ? QDateTime() : QDateTime::fromString(t1.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString carryText = QStringLiteral(" Nakli Yekün");
    // Writes a member's 165 columns after KUMULATIF.
    auto write = [&](const Member& m, QVariant* out) {
        if (m.source >= 0) {
            for (int i = 0; i < MovementCount; ++i)
                out[ColMovement + i] =
                    MovementColumns[i].type == D ? date(movements.at(m.source, i)) : movements.at(m.source, i);
            out[ColMovement + MHarId] = m.harId;
            out[ColCard] = movements.at(m.source, inCard);
            out[ColCard + 1] = movements.at(m.source, inCard + 1);
            out[ColCard + 2] = movements.at(m.source, inCard + 2);
            out[ColSube] = movements.at(m.source, inSube);
            return;
        }
        const Carry& c = carries[size_t(-1 - m.source)];
        out[ColMovement + MHarId] = qlonglong(-1);
        out[ColMovement + MCariId] = c.cariId;
        out[ColMovement + MFisTipi] = carryText;
        out[ColMovement + MEvrakNo] = carryText;
        out[ColMovement + MTarih] = start;
        out[ColMovement + MDovizKodu] = c.currency;
        for (int a = 0; a < AmountCount; ++a)
            if (c.amountSeen[a])
                out[ColMovement + MFirstAmount + a] = c.amounts[a];
        out[ColCard] = c.id;
        out[ColCard + 1] = c.kodu;
        out[ColCard + 2] = c.adi;
        out[ColSube] = c.sube;
    };

    // UNION: identical rows collapse. Only rows sharing a HAR_ID (-1, -2) can be identical.
    {
        QSet<QString> seen;
        std::vector<QVariant> scratch(ColumnCount);
        std::vector<Member> kept;
        kept.reserve(members.size());
        for (const Member& m : members) {
            if (m.harId < 0) {
                std::fill(scratch.begin(), scratch.end(), QVariant());
                write(m, scratch.data());
                const QString key = rowKey(scratch, 0);
                if (seen.contains(key))
                    continue;
                seen.insert(key);
            }
            kept.push_back(m);
        }
        members = std::move(kept);
    }

    // The running balance sums HAR_BAKIYE_YEREL of the @DK1 rows up to a HAR_ID, the carry-forward rows
    // left out; only the @DK2 rows are listed.
    std::vector<std::pair<qlonglong, double>> balance;
    balance.reserve(members.size());
    std::vector<const Member*> listed;
    listed.reserve(members.size());
    for (const Member& m : members) {
        if (!dk1.isNull() && m.currency == dk1Text && m.harId != -1)
            balance.emplace_back(m.harId, number(movements.at(m.source, MBakiyeYerel)));
        if (m.currency == dk2Text)
            listed.push_back(&m);
    }
    std::sort(balance.begin(), balance.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<double> prefix(balance.size());
    double running = 0;
    for (size_t i = 0; i < balance.size(); ++i)
        prefix[i] = running += balance[i].second;
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Member* a, const Member* b) { return a->harId < b->harId; });

    std::vector<QVariant>& cells = result.cells;
    cells.resize(listed.size() * ColumnCount);
    for (size_t r = 0; r < listed.size(); ++r) {
        QVariant* out = &cells[r * ColumnCount];
        write(*listed[r], out);
        const auto upper = std::upper_bound(balance.begin(), balance.end(), listed[r]->harId,
                                            [](qlonglong v, const auto& e) { return v < e.first; });
        const size_t n = size_t(upper - balance.begin());
        out[ColKumulatif] = n == 0 ? 0.0 : prefix[n - 1];
    }
    return result;
}

} // namespace

const std::vector<EkstreColumn>& ekstreColumns()
{
    static const std::vector<EkstreColumn> columns = [] {
        std::vector<EkstreColumn> c;
        c.push_back({"KUMULATIF", F});
        c.insert(c.end(), std::begin(MovementColumns), std::end(MovementColumns));
        c.insert(c.end(), std::begin(CardColumns), std::end(CardColumns));
        c.insert(c.end(), std::begin(TailColumns), std::end(TailColumns));
        return c;
    }();
    return columns;
}

QString cariKartViewSql()
{
    QString sql =
        QStringLiteral("CREATE VIEW VW_CARI_KART AS\nSELECT\n  C.ID AS ID,\n  C.KOD AS KODU,\n  C.ADI AS ADI");
    for (int i = 3; i < CardCount; ++i)
        sql += QStringLiteral(",\n  NULL AS ") + QLatin1String(CardColumns[i].name);
    sql += QStringLiteral("\nFROM CARI C;\n");
    return sql;
}

void registerEkstreProcedures()
{
    ParamDecls params;
    for (const char* name : {"@T1", "@T2", "@CK1", "@CA1", "@CK2", "@CA2", "@DK1", "@TT1", "@TT2", "@DK2"})
        params.append({QString::fromLatin1(name)});
    registerProcedure(QStringLiteral("PVN_EKSTRE"), params, pvnEkstre);
}

} // namespace erp
