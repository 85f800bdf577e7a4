#include "erp/SearchKeyIndex.h"

#include "erp/SqliteDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace erp {

namespace {

// A search answers at most this many products: a one-letter text must not pour the whole catalogue into
// the dealer's grid. The best matches come first, so the cut only drops the weakest ones.
constexpr size_t kMaxIds = 1000;

constexpr size_t kCode = size_t(KeyField::Code);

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

// The searchable texts of one product, in key form, joined by \x01 (which no key holds) so that a match
// never spans two fields.
struct Entry {
    qint64 id = 0;
    std::string_view text; // in the index's arena
    std::array<uint32_t, kKeyFieldCount> start{};

    std::string_view field(size_t f) const
    {
        const size_t b = start[f];
        const size_t e = f + 1 < kKeyFieldCount ? start[f + 1] - 1 : text.size();
        return text.substr(b, e - b);
    }
    bool contains(std::string_view needle) const { return text.find(needle) != std::string_view::npos; }
};

// Which pairs of neighbouring bytes a text holds, as bits of a 128-bit mask. A text can only contain a needle
// whose pairs it all holds, so the scan skips, on two words, nearly every product before looking at its text.
struct PairMask {
    uint64_t bits[2] = {0, 0};

    void addPairs(std::string_view text)
    {
        for (size_t i = 1; i < text.size(); ++i) {
            const unsigned a = static_cast<unsigned char>(text[i - 1]);
            const unsigned b = static_cast<unsigned char>(text[i]);
            if (a == 1 || b == 1)
                continue; // the field separator: no needle holds it
            const unsigned bit = ((a * 0x9E37u) ^ (b * 0x85EBu)) >> 4 & 127u;
            bits[bit >> 6] |= uint64_t(1) << (bit & 63);
        }
    }
    bool holds(const PairMask& needle) const
    {
        return (bits[0] & needle.bits[0]) == needle.bits[0] && (bits[1] & needle.bits[1]) == needle.bits[1];
    }
};

// Key forms of the active products of one connection, built on the first search. Changes made through
// this connection are reported by temporary triggers; changes of other connections by data_version.
struct SearchIndex {
    std::vector<Entry> entries;  // ordered by the code's key
    std::vector<PairMask> pairs; // each entry's pairs, beside the entries for a scan of its own
    std::string arena;           // the entries' texts, one after the other in entry order, for a cache-friendly scan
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
        const int rc = sqlite3_create_function_v2(handle, "B2B_SEARCH_STALE", 0, SQLITE_UTF8, index, markStale, nullptr,
                                                  nullptr, [](void* p) {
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
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            db.script(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS B2B_STOK_%1 AFTER %1 ON main.STOK "
                                     "BEGIN SELECT B2B_SEARCH_STALE(); END")
                          .arg(QLatin1StringView(event)));
    }

    const qint64 version = dataVersion(db);
    if (!index->stale && version == index->dataVersion)
        return *index;

    index->entries.clear();
    index->pairs.clear();
    index->arena.clear();
    struct Built {
        qint64 id;
        std::string text;
        std::array<uint32_t, kKeyFieldCount> start;
        std::string_view kod() const { return std::string_view(text).substr(0, start[1] - 1); }
    };
    std::vector<Built> built;
    sqlite3_stmt* stmt = nullptr;
    // The columns in KeyField order, after the id.
    const char* sql = "SELECT ID, KOD, ADI, OZELALAN1, OZELALAN6, OZELALAN2 FROM STOK "
                      "WHERE COALESCE(AKTIF, 1) <> 0"; // in table order: the code index would read at random
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
    int rc;
    size_t total = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Built b{sqlite3_column_int64(stmt, 0), std::string(), {}};
        for (size_t f = 0; f < kKeyFieldCount; ++f) {
            if (f > 0)
                b.text += '\x01';
            b.start[f] = uint32_t(b.text.size());
            const int column = int(f) + 1;
            b.text += keyBytes(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                               sqlite3_column_bytes(stmt, column));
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
    index->pairs.reserve(built.size());
    for (const Built& b : built) {
        const size_t at = index->arena.size();
        index->arena += b.text;
        index->entries.push_back(Entry{b.id, std::string_view(index->arena).substr(at, b.text.size()), b.start});
        index->pairs.emplace_back().addPairs(b.text);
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
        const std::string_view kod = e.field(kCode);
        if (!m_key.empty() && kod == m_key)
            m_exact.push_back(e.id);
        else if (!m_key.empty() && kod.substr(0, m_key.size()) == m_key)
            m_prefix.push_back(e.id);
        else if (m_rest.size() < kMaxIds)
            m_rest.push_back(e.id);
    }
    std::vector<qint64> ids() const
    {
        std::vector<qint64> all;
        for (const auto* part : {&m_exact, &m_prefix, &m_rest})
            for (qint64 id : *part) {
                if (all.size() >= kMaxIds)
                    return all;
                all.push_back(id);
            }
        return all;
    }

private:
    std::string m_key;
    std::vector<qint64> m_exact, m_prefix, m_rest;
};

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

std::vector<qint64> productsWithKeys(SqliteDb& db, const std::vector<std::string>& needles)
{
    if (needles.empty())
        return {};
    RankedIds ranked(needles.front());
    const SearchIndex& index = indexFor(db);
    PairMask wanted;
    for (const std::string& n : needles)
        wanted.addPairs(n);
    const size_t count = index.entries.size();
    if (needles.size() == 1) { // the common case, without the loop over needles
        const std::string_view needle = needles.front();
        for (size_t i = 0; i < count; ++i)
            if (index.pairs[i].holds(wanted) && index.entries[i].contains(needle))
                ranked.add(index.entries[i]);
        return ranked.ids();
    }
    // The longest needle is the most selective: try it first.
    std::vector<std::string> order = needles;
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = index.entries[i];
        if (index.pairs[i].holds(wanted)
            && std::all_of(order.begin(), order.end(), [&](const std::string& w) { return e.contains(w); }))
            ranked.add(e);
    }
    return ranked.ids();
}

std::vector<qint64> productsWithFieldKeys(SqliteDb& db, const FieldKeys& needles,
                                          const std::unordered_set<qint64>* only)
{
    RankedIds ranked(needles[kCode]);
    const SearchIndex& index = indexFor(db);
    PairMask wanted;
    for (const std::string& n : needles)
        wanted.addPairs(n);
    for (size_t i = 0; i < index.entries.size(); ++i) {
        const Entry& e = index.entries[i];
        bool ok = index.pairs[i].holds(wanted) && (!only || only->count(e.id) > 0);
        for (size_t f = 0; ok && f < kKeyFieldCount; ++f)
            ok = needles[f].empty() || e.field(f).find(needles[f]) != std::string_view::npos;
        if (ok)
            ranked.add(e);
    }
    return ranked.ids();
}

} // namespace erp
