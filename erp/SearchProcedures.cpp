#include "erp/SearchProcedures.h"

#include "erp/Procedures.h"
#include "erp/SqliteDb.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace erp
{

namespace
{

// A search answers at most this many rows: a one-letter text must not pour the whole catalogue into the
// dealer's grid. The best matches come first, so the cut only drops the weakest ones.
constexpr size_t kMaxRows = 1000;

bool isSeparator(char16_t c)
{
    return c == u' ' || c == u'.' || c == u'-' || c == u'/' || c == u'\t' || c < 0x20;
}

// searchKey straight on UTF-8 bytes for ASCII and the Turkish letters; false when the text has other
// letters, which take the general path.
bool fastKey(const char* text, int length, std::string& out)
{
    out.clear();
    out.reserve(size_t(length) + 4);
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (isSeparator(c))
                continue;
            out += (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
            continue;
        }
        if (i + 1 >= length)
            return false;
        const unsigned char d = static_cast<unsigned char>(text[i + 1]);
        if (c == 0xC3 && d >= 0x80 && d <= 0xBE && d != 0x9F && d != 0xB7) {
            // Latin-1 letters: the small ones (ç, ö, ü, ...) sit 0x20 above the capitals.
            out += char(c);
            out += char(d >= 0xA0 ? d - 0x20 : d);
        } else if (c == 0xC4 && (d == 0xB0 || d == 0xB1)) {
            out += 'I'; // İ and ı
        } else if ((c == 0xC4 || c == 0xC5) && (d == 0x9E || d == 0x9F)) {
            out += char(c); // ğ -> Ğ, ş -> Ş
            out += char(0x9E);
        } else {
            return false;
        }
        ++i;
    }
    return true;
}

std::string keyBytes(const char* text, int length)
{
    std::string out;
    if (!text)
        return out;
    if (!fastKey(text, length, out))
        out = searchKey(QString::fromUtf8(text, length)).toStdString();
    return out;
}

enum Field { FKod, FAdi, FOem1, FOem6, FMaker, FieldCount };

// The searchable texts of one product, in key form, joined by \x01 (which no key holds) so that a match
// never spans two fields.
struct Entry {
    qint64 id = 0;
    std::string_view text; // in the index's arena
    std::array<uint32_t, FieldCount> start {};

    std::string_view field(int f) const
    {
        const size_t b = start[size_t(f)];
        const size_t e = f + 1 < FieldCount ? start[size_t(f) + 1] - 1 : text.size();
        return text.substr(b, e - b);
    }
    bool contains(std::string_view needle) const { return text.find(needle) != std::string_view::npos; }
};

// Key forms of the active products of one connection, built on the first search. Changes made through
// this connection are reported by temporary triggers; changes of other connections by data_version.
struct SearchIndex {
    std::vector<Entry> entries; // ordered by the code's key
    std::string arena; // the entries' texts, one after the other in entry order, for a cache-friendly scan
    bool stale = true;
    qint64 dataVersion = -1;
};

std::mutex g_indexesMutex;
std::unordered_map<sqlite3*, SearchIndex*> g_indexes;

void markStale(sqlite3_context* ctx, int, sqlite3_value**)
{
    static_cast<SearchIndex*>(sqlite3_user_data(ctx))->stale = true;
    sqlite3_result_null(ctx);
}

qint64 dataVersion(SqliteDb& db)
{
    return db.query(QStringLiteral("PRAGMA data_version")).at(0, 0).toLongLong();
}

SearchIndex& indexFor(SqliteDb& db)
{
    sqlite3* handle = db.handle();
    SearchIndex* index = nullptr;
    {
        std::lock_guard lock(g_indexesMutex);
        auto it = g_indexes.find(handle);
        if (it != g_indexes.end())
            index = it->second;
    }
    if (!index) {
        index = new SearchIndex;
        // The index lives as long as the connection: SQLite calls the destructor when it closes.
        const int rc = sqlite3_create_function_v2(
            handle, "B2B_SEARCH_STALE", 0, SQLITE_UTF8, index, markStale, nullptr, nullptr, [](void* p) {
                auto* dying = static_cast<SearchIndex*>(p);
                std::lock_guard lock(g_indexesMutex);
                for (auto it = g_indexes.begin(); it != g_indexes.end(); ++it)
                    if (it->second == dying) {
                        g_indexes.erase(it);
                        break;
                    }
                delete dying;
            });
        if (rc != SQLITE_OK) {
            delete index;
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
        }
        {
            std::lock_guard lock(g_indexesMutex);
            g_indexes[handle] = index;
        }
        for (const char* event : { "INSERT", "UPDATE", "DELETE" })
            db.script(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS B2B_STOK_%1 AFTER %1 ON main.STOK "
                                     "BEGIN SELECT B2B_SEARCH_STALE(); END")
                          .arg(QLatin1StringView(event)));
    }

    const qint64 version = dataVersion(db);
    if (!index->stale && version == index->dataVersion)
        return *index;

    index->entries.clear();
    index->arena.clear();
    struct Built {
        qint64 id;
        std::string text;
        std::array<uint32_t, FieldCount> start;
        std::string_view kod() const { return std::string_view(text).substr(0, start[1] - 1); }
    };
    std::vector<Built> built;
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "SELECT ID, KOD, ADI, OZELALAN1, OZELALAN6, OZELALAN2 FROM STOK "
                      "WHERE COALESCE(AKTIF, 1) <> 0"; // in table order: the code index would read at random
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
    int rc;
    size_t total = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Built b { sqlite3_column_int64(stmt, 0), std::string(), {} };
        for (int f = 0; f < FieldCount; ++f) {
            if (f > 0)
                b.text += '\x01';
            b.start[size_t(f)] = uint32_t(b.text.size());
            b.text += keyBytes(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, f + 1)), sqlite3_column_bytes(stmt, f + 1));
        }
        total += b.text.size();
        built.push_back(std::move(b));
    }
    const bool ok = rc == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (!ok)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
    std::sort(built.begin(), built.end(), [](const Built& a, const Built& b) { return a.kod() < b.kod(); });
    index->arena.reserve(total); // no reallocation below: the views stay valid
    index->entries.reserve(built.size());
    for (const Built& b : built) {
        const size_t at = index->arena.size();
        index->arena += b.text;
        index->entries.push_back(Entry { b.id, std::string_view(index->arena).substr(at, b.text.size()), b.start });
    }
    index->stale = false;
    index->dataVersion = version;
    return *index;
}

// Exact code first, then codes that start with the text, then every other match; within each, by code.
class RankedIds
{
public:
    explicit RankedIds(std::string rankKey)
        : m_key(std::move(rankKey))
    {
    }
    void add(const Entry& e)
    {
        const std::string_view kod = e.field(FKod);
        if (!m_key.empty() && kod == m_key)
            m_exact.push_back(e.id);
        else if (!m_key.empty() && kod.substr(0, m_key.size()) == m_key)
            m_prefix.push_back(e.id);
        else if (m_rest.size() < kMaxRows)
            m_rest.push_back(e.id);
    }
    std::vector<qint64> ids() const
    {
        std::vector<qint64> all;
        for (const auto* part : { &m_exact, &m_prefix, &m_rest })
            for (qint64 id : *part) {
                if (all.size() >= kMaxRows)
                    return all;
                all.push_back(id);
            }
        return all;
    }

private:
    std::string m_key;
    std::vector<qint64> m_exact, m_prefix, m_rest;
};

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
    const ResultSet r = db.query(QStringLiteral("SELECT OZELGRUP1 FROM CARI WHERE ID=?"), { cariGrupId });
    d.group = r.rowCount() > 0 ? r.at(0, 0).toLongLong() : cariGrupId.toLongLong();
    return d;
}

const QStringList& columnNames()
{
    static const QStringList names {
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
        FieldType::Text,
        FieldType::Integer,
        FieldType::Text,
        FieldType::Text,
        FieldType::Text,
        FieldType::Text,
        FieldType::Text,
        FieldType::Text,
        FieldType::Float,
        FieldType::Float,
        FieldType::Float,
        FieldType::Float,
        FieldType::Text,
        FieldType::Text,
        FieldType::Text,
        FieldType::Float,
        FieldType::Text,
        FieldType::Float,
        FieldType::Integer,
    };
    ResultSet rs;
    const QStringList& names = columnNames();
    for (int i = 0; i < names.size(); ++i)
        rs.columns.append(ColumnInfo { names[i], types[i], QString() });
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

// The product rows of `ids`, in that order, priced for the dealer.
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
        if (!kur.at(r, 1).isNull())
            rates.insert(kur.at(r, 0).toLongLong(), kur.at(r, 1).toDouble());

    // The dealer group's rates per product group and per part maker.
    QHash<qint64, std::pair<double, double>> matrix;
    const ResultSet isk
        = db.query(QStringLiteral("SELECT STOKGRUPID, ISKONTO1, ISKONTO2 FROM ISKMATRIS_GRUP WHERE CARIGRUPID=?"),
            { dealer.group });
    for (int r = 0; r < isk.rowCount(); ++r)
        matrix.insert(isk.at(r, 0).toLongLong(), { isk.at(r, 1).toDouble(), isk.at(r, 2).toDouble() });

    // Only integers go into the list, so the statement's text cannot be steered by a search text.
    QString list;
    list.reserve(int(ids.size()) * 8);
    for (qint64 id : ids) {
        if (!list.isEmpty())
            list += u',';
        list += QString::number(id);
    }
    const ResultSet rows = db.query(QStringLiteral(
        "SELECT S.ID, S.KOD, S.ADI, S.OZELALAN1, S.OZELALAN6, S.OZELGRUP1, S.OZELGRUP8, S.TEDARIKLI,"
        " F.FIYAT, F.DOVIZID, F.KDVDAHIL, D.SEMBOL, K.ORAN, GM.IZAH, GB.IZAH,"
        " (SELECT MEVCUT FROM STK_AYLIK A WHERE A.KARTID=S.ID AND A.AY=0 AND A.YIL=0 AND A.DEPOID=-2 LIMIT 1),"
        " (SELECT PROGRAM_ADI FROM USER_PROGRAM U WHERE U.RECORDID=S.ID AND U.PARAMETRE=1 ORDER BY U.ID LIMIT 1),"
        " EXISTS (SELECT 1 FROM STK_FIYAT C WHERE C.STOKID=S.ID AND C.TIP='K')"
        " FROM STOK S"
        " LEFT JOIN STK_FIYAT F ON F.ID=(SELECT P.ID FROM STK_FIYAT P WHERE P.STOKID=S.ID AND P.TIP='S'"
        "  AND P.DEFFIYAT=1 ORDER BY P.ID LIMIT 1)"
        " LEFT JOIN DOVIZ D ON D.ID=F.DOVIZID"
        " LEFT JOIN KDV K ON K.ID=S.KDVID"
        " LEFT JOIN GRUP GM ON GM.ID=S.OZELGRUP1"
        " LEFT JOIN GRUP GB ON GB.ID=(SELECT B.BIRIMID FROM STK_BIRIM B WHERE B.STOKID=S.ID AND B.SIRANO=0 LIMIT 1)"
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

        std::pair<double, double> disc { 0, 0 };
        for (int groupCol : { 6, 5 }) { // product group first, then part maker
            const auto m = matrix.constFind(v(groupCol).toLongLong());
            if (m != matrix.constEnd()) {
                disc = *m;
                break;
            }
        }
        const QVariant fiyat = v(8);
        const QVariant dovizId = v(9);
        const double oran = v(12).toDouble();
        QVariant dovizliTl, netPrice;
        if (!fiyat.isNull()) {
            const double rate = dovizId.toLongLong() == 1 ? 1.0 : rates.value(dovizId.toLongLong(), 1.0);
            const double tl = fiyat.toDouble() * rate;
            dovizliTl = tl;
            const double vatFactor = (v(10).isNull() || v(10).toBool()) ? 1.0 : 1.0 + oran / 100.0;
            netPrice = tl * (1.0 - disc.first / 100.0) * (1.0 - disc.second / 100.0) * vatFactor;
        }
        const QVariant programAdi = v(16);
        rs.cells.insert(rs.cells.end(),
            { v(1), v(0), v(2), v(3), v(4), stockStatus(v(7).toBool(), v(15)), v(13), v(14), disc.first, disc.second,
                netPrice, fiyat, v(11), programAdi,
                programAdi.isNull() ? QStringLiteral("RESİM YOK") : QStringLiteral("RESİM VAR"), dovizliTl,
                v(17).toBool() ? QVariant(QStringLiteral("KAMPANYALI")) : QVariant(QString()), v(12), dovizId });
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
    RankedIds ranked(needle);
    for (const Entry& e : indexFor(db).entries)
        if (e.contains(needle))
            ranked.add(e);
    return productRows(db, dealer, ranked.ids());
}

ResultSet stokSearchAll(ProcCall& call)
{
    SqliteDb& db = call.db();
    std::vector<std::string> words;
    for (int i = 1; i <= 10; ++i) {
        const QString name = QStringLiteral("@SFIELD%1").arg(i);
        if (!call.has(name))
            continue;
        std::string w = needleOf(call.value(name));
        if (!w.empty())
            words.push_back(std::move(w));
    }
    const Dealer dealer = dealerOf(db, call.value(QStringLiteral("@carigrupid")));
    if (words.empty())
        return emptyProductRows();
    // The longest word is the most selective: try it first.
    std::vector<std::string> order = words;
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    RankedIds ranked(words.front());
    for (const Entry& e : indexFor(db).entries) {
        if (std::all_of(order.begin(), order.end(), [&](const std::string& w) { return e.contains(w); }))
            ranked.add(e);
    }
    return productRows(db, dealer, ranked.ids());
}

ResultSet stokSearchCategory(ProcCall& call)
{
    SqliteDb& db = call.db();
    QString marka, alan;
    std::array<std::string, FieldCount> wanted;
    bool any = false;
    for (int i = 1; i <= 9; ++i) {
        const QString name = QStringLiteral("@SFIELD%1").arg(i);
        if (!call.has(name))
            continue;
        const QString text = call.value(name).toString();
        const int colon = text.indexOf(u':');
        if (colon < 0)
            continue;
        const QString prefix = text.left(colon).trimmed().toLower();
        const QString value = text.mid(colon + 1).trimmed();
        if (value.isEmpty())
            continue;
        static const QHash<QString, int> fieldOf { { QStringLiteral("kod"), FKod }, { QStringLiteral("ad"), FAdi },
            { QStringLiteral("oem1"), FOem1 }, { QStringLiteral("oem2"), FOem6 }, { QStringLiteral("oem3"), FMaker } };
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
            { marka, marka, alan, alan });
        vehicleIds.reserve(size_t(r.rowCount()));
        for (int i = 0; i < r.rowCount(); ++i)
            vehicleIds.insert(r.at(i, 0).toLongLong());
    }
    RankedIds ranked(wanted[FKod]);
    for (const Entry& e : indexFor(db).entries) {
        bool ok = !byVehicle || vehicleIds.count(e.id) > 0;
        for (int f = 0; ok && f < FieldCount; ++f)
            ok = wanted[size_t(f)].empty() || e.field(f).find(wanted[size_t(f)]) != std::string_view::npos;
        if (ok)
            ranked.add(e);
    }
    return productRows(db, dealer, ranked.ids());
}

ResultSet reklamSearch(ProcCall& call)
{
    SqliteDb& db = call.db();
    const Dealer dealer = dealerOf(db, call.value(QStringLiteral("@carigrupid")));
    bool ok = false;
    const qint64 id = call.value(QStringLiteral("@SFIELD")).toLongLong(&ok);
    if (!ok)
        return emptyProductRows();
    const ResultSet active
        = db.query(QStringLiteral("SELECT ID FROM STOK WHERE ID=? AND COALESCE(AKTIF, 1) <> 0"), { id });
    if (active.rowCount() == 0)
        return emptyProductRows();
    return productRows(db, dealer, { id });
}

} // namespace

QString searchKey(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (isSeparator(u))
            continue;
        // Dotted and dotless I are one letter here: dealers type codes and names on keyboards of either kind.
        if (u == u'i' || u == u'ı' || u == u'İ')
            out += QChar(u'I');
        else
            out += c.toUpper();
    }
    return out;
}

void registerSearchProcedures()
{
    registerProcedure(QStringLiteral("stoksearch"), stokSearch);
    registerProcedure(QStringLiteral("stoksearchALL"), stokSearchAll);
    registerProcedure(QStringLiteral("stoksearchCATEGORY"), stokSearchCategory);
    registerProcedure(QStringLiteral("reklamsearch"), reklamSearch);
}

} // namespace erp
