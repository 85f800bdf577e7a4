#pragma once

#include <QString>

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

class SqliteDb;

namespace erp {

// The form in which codes and names are compared: upper case with dotted and dotless I as one letter,
// without blanks, dots, dashes and slashes (a code typed as "34-A.12/5" finds "34A125").
QString searchKey(const QString& text);

// The texts of a product that the key index holds, each apart from the others.
enum class KeyField { Code, Name, Oem1, Oem6, Maker }; // Maker: the maker's own code
constexpr size_t kKeyFieldCount = size_t(KeyField::Maker) + 1;
using FieldKeys = std::array<std::string, kKeyFieldCount>;

// The key index keeps the key forms of the active products of each connection in memory, so that a search
// scans them instead of the table. It is built after login in the background (buildSearchIndexInBackground)
// or else on the first search of a connection, and rebuilt when products have changed since, through this
// connection or another one.
//
// Needles are in key form (searchKey, as UTF-8). Both searches answer product ids best first: exact code,
// then codes that start with the ranking needle, then every other match, each by code; at most 1000 ids.

// Products whose texts hold every needle, each needle within one text; ranked by the first needle. No
// needles find nothing.
std::vector<qint64> productsWithKeys(SqliteDb& db, const std::vector<std::string>& needles);

// Products whose each text holds its own needle (an empty one asks nothing), among `only` when it is given;
// ranked by the code's needle.
std::vector<qint64> productsWithFieldKeys(SqliteDb& db, const FieldKeys& needles,
                                          const std::unordered_set<qint64>* only = nullptr);

// Starts building the connection's key index on a connection of its own, on another thread, so that the
// dealer's first search finds it ready. The first search waits for a build still running, and takes it only
// when no product changed meanwhile. Does nothing for an in-memory database, inside a transaction, or when the
// index is current or already being built.
void buildSearchIndexInBackground(SqliteDb& db);

// Waits until a background build of the connection's index has ended (benchmarks and tests: the dealer is
// still looking at the main window then).
void waitForBackgroundSearchIndex(SqliteDb& db);

} // namespace erp
