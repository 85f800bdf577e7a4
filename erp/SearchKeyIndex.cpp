#include "erp/SearchKeyIndex.h"

#include "erp/SqliteDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <future>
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
    PairMask pairs; // of the whole text
};

// Key forms of the active products, ordered by the code's key.
struct IndexData {
    std::vector<Entry> entries;
    std::vector<char> arena; // the entries' texts, one after the other in entry order, for a cache-friendly scan
};

// Reads the active products of the connection `handle` into their key forms. Runs on whichever thread owns
// that connection.
IndexData buildIndex(sqlite3* handle)
{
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
    IndexData index;
    index.arena.reserve(total); // no reallocation below: the views stay valid, and so they do when moved
    index.entries.reserve(built.size());
    for (const Built& b : built) {
        const size_t at = index.arena.size();
        index.arena.insert(index.arena.end(), b.text.begin(), b.text.end());
        index.entries.push_back(Entry{b.id, std::string_view(index.arena.data() + at, b.text.size()), b.start, {}});
        index.entries.back().pairs.addPairs(b.text);
    }
    return index;
}

// The key index of one connection. Changes made through this connection are reported by temporary triggers
// (`changes`); changes of other connections by data_version.
struct SearchIndex {
    IndexData data;
    bool stale = true;
    qint64 dataVersion = -1;
    quint64 changes = 0;

    // A build running on a connection of its own, and the marks of the catalogue it started from: it is taken
    // only if neither moved meanwhile.
    std::future<IndexData> pending;
    qint64 pendingVersion = -1;
    quint64 pendingChanges = 0;

    ~SearchIndex()
    {
        if (pending.valid())
            pending.wait();
    }
};

std::mutex g_indexesMutex;
std::unordered_map<sqlite3*, SearchIndex*> g_indexes;

void markStale(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* index = static_cast<SearchIndex*>(sqlite3_user_data(ctx));
    index->stale = true;
    ++index->changes;
    sqlite3_result_null(ctx);
}

qint64 dataVersion(SqliteDb& db)
{
    return db.query(QStringLiteral("PRAGMA data_version")).at(0, 0).toLongLong();
}

// The connection's index, made (empty and stale) with its change triggers on first use.
SearchIndex& registeredIndex(SqliteDb& db)
{
    sqlite3* handle = db.handle();
    {
        std::lock_guard lock(g_indexesMutex);
        auto it = g_indexes.find(handle);
        if (it != g_indexes.end())
            return *it->second;
    }
    auto* index = new SearchIndex;
    // The index lives as long as the connection: SQLite calls the destructor when it closes.
    const int rc = sqlite3_create_function_v2(handle, "B2B_SEARCH_STALE", 0, SQLITE_UTF8, index, markStale, nullptr,
                                              nullptr, [](void* p) {
                                                  auto* dying = static_cast<SearchIndex*>(p);
                                                  {
                                                      std::lock_guard lock(g_indexesMutex);
                                                      for (auto it = g_indexes.begin(); it != g_indexes.end(); ++it)
                                                          if (it->second == dying) {
                                                              g_indexes.erase(it);
                                                              break;
                                                          }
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
    return *index;
}

// The index, current: a background build is waited for and taken when the catalogue has not changed since it
// started; otherwise, or when there is none, the index is built here when it is stale.
const IndexData& indexFor(SqliteDb& db)
{
    SearchIndex& index = registeredIndex(db);
    const qint64 version = dataVersion(db);
    if (index.pending.valid()) {
        try {
            IndexData built = index.pending.get();
            if (index.pendingChanges == index.changes && index.pendingVersion == version) {
                index.data = std::move(built);
                index.stale = false;
                index.dataVersion = version;
            }
        } catch (const DatabaseError&) {
            // The background connection failed (the file was busy or went away): build it here instead.
        }
    }
    if (!index.stale && version == index.dataVersion)
        return index.data;

    index.data = buildIndex(db.handle());
    index.stale = false;
    index.dataVersion = version;
    return index.data;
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
    // No further match outside the exact code and the code prefix can make the answer.
    bool full() const { return m_rest.size() >= kMaxIds; }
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

// The matches of `match`, ranked by `rankKey`. The entries are ordered by code, so the codes that start with
// the ranking key (the exact one among them) lie in one range found by two binary searches; outside it the
// scan stops once the weakest rank is full. A common word then reads a fraction of the catalogue, and a rare
// one reads it all, as before.
template <typename Match>
std::vector<qint64> rankedMatches(const IndexData& index, const std::string& rankKey, Match match)
{
    RankedIds ranked(rankKey);
    const std::vector<Entry>& entries = index.entries;
    auto begin = entries.end(), end = entries.end();
    if (!rankKey.empty()) {
        const std::string_view key = rankKey;
        begin =
            std::partition_point(entries.begin(), entries.end(), [&](const Entry& e) { return e.field(kCode) < key; });
        end = std::partition_point(begin, entries.end(),
                                   [&](const Entry& e) { return e.field(kCode).substr(0, key.size()) == key; });
    }
    auto scanUntilFull = [&](auto from, auto to) {
        for (auto it = from; it != to && !ranked.full(); ++it)
            if (match(*it))
                ranked.add(*it);
    };
    scanUntilFull(entries.begin(), begin);
    for (auto it = begin; it != end; ++it) // exact and prefix codes: never cut
        if (match(*it))
            ranked.add(*it);
    scanUntilFull(end, entries.end());
    return ranked.ids();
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

std::vector<qint64> productsWithKeys(SqliteDb& db, const std::vector<std::string>& needles)
{
    if (needles.empty())
        return {};
    const IndexData& index = indexFor(db);
    PairMask wanted;
    for (const std::string& n : needles)
        wanted.addPairs(n);
    if (needles.size() == 1) { // the common case, without the loop over needles
        const std::string_view needle = needles.front();
        return rankedMatches(index, needles.front(),
                             [&](const Entry& e) { return e.pairs.holds(wanted) && e.contains(needle); });
    }
    // The longest needle is the most selective: try it first.
    std::vector<std::string> order = needles;
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return rankedMatches(index, needles.front(), [&](const Entry& e) {
        return e.pairs.holds(wanted)
               && std::all_of(order.begin(), order.end(), [&](const std::string& w) { return e.contains(w); });
    });
}

std::vector<qint64> productsWithFieldKeys(SqliteDb& db, const FieldKeys& needles,
                                          const std::unordered_set<qint64>* only)
{
    PairMask wanted;
    for (const std::string& n : needles)
        wanted.addPairs(n);
    return rankedMatches(indexFor(db), needles[kCode], [&](const Entry& e) {
        bool ok = e.pairs.holds(wanted) && (!only || only->count(e.id) > 0);
        for (size_t f = 0; ok && f < kKeyFieldCount; ++f)
            ok = needles[f].empty() || e.field(f).find(needles[f]) != std::string_view::npos;
        return ok;
    });
}

void buildSearchIndexInBackground(SqliteDb& db)
{
    const QString path = db.path();
    if (path.isEmpty() || path.startsWith(u':') || path.startsWith(QStringLiteral("file:")))
        return; // an in-memory database cannot be opened a second time
    // Inside a transaction the connection sees its own uncommitted rows, which another connection would not.
    if (!sqlite3_get_autocommit(db.handle()))
        return;
    SearchIndex& index = registeredIndex(db);
    const qint64 version = dataVersion(db);
    if (index.pending.valid() || (!index.stale && version == index.dataVersion))
        return;
    index.pendingVersion = version;
    index.pendingChanges = index.changes;
    index.pending = std::async(std::launch::async, [path] {
        SqliteDb own(path); // SQLite connections are not shared between threads: this one is the build's own
        return buildIndex(own.handle());
    });
}

void waitForBackgroundSearchIndex(SqliteDb& db)
{
    SearchIndex& index = registeredIndex(db);
    if (index.pending.valid())
        index.pending.wait();
}

} // namespace erp
