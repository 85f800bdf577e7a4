/*
 * Implements server-style scalar functions as SQLite callbacks, and registerFunctions binds them
 * by name and fixed argument count on one connection.
 */
#include "erp/Functions.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>

namespace erp {

namespace {

// GET_ISKONTOLU_FIYAT(amount, d1, d2, d3, d4, d5): the amount after five successive discounts in percent;
// a NULL rate counts as 0, a NULL amount gives NULL.
void iskontoluFiyat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Each non-NULL rate multiplies in turn: 100 with rates 10 and 20 gives 100 × 0.9 × 0.8 = 72,
    // not 70.
    double amount = sqlite3_value_double(argv[0]);
    for (int i = 1; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            amount *= 1.0 - sqlite3_value_double(argv[i]) / 100.0;
    sqlite3_result_double(ctx, amount);
}

// ISNULL(a, b): a unless it is NULL.
void isNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The chosen argument is passed on with its own type, so an integer stays an integer and a
    // blob stays a blob.
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

// GETDATE(): the local date and time in the stored form.
void getDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX thread-safe form; the result is local time, not UTC.
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // SQLITE_TRANSIENT makes SQLite copy the stack buffer before it goes out of scope.
    sqlite3_result_text(ctx, text, -1, SQLITE_TRANSIENT);
}

// YEAR(d), MONTH(d), DAY(d) of a stored date text.
template <int Offset, int Length>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // The text must reach past the wanted field: a 7-character text serves YEAR (characters 0–3)
    // and MONTH (5–6), but DAY needs 10 characters and fails.
    if (!text || std::strlen(text) < size_t(Offset + Length)) {
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1);
        return;
    }
    int value = 0;
    for (int i = Offset; i < Offset + Length; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1);
            return;
        }
        // Digits accumulate left to right: "05" at offset 5 gives 0×10+5 = 5 for MONTH.
        value = value * 10 + (text[i] - '0');
    }
    sqlite3_result_int(ctx, value);
}

// LEN(text): characters without trailing blanks.
void len(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[0]));
    // n counts bytes, and trailing spaces are trimmed on bytes before any character is counted.
    int n = sqlite3_value_bytes(argv[0]);
    while (n > 0 && text[n - 1] == ' ')
        --n;
    int chars = 0;
    // Only UTF-8 lead bytes are counted and continuation bytes (10xxxxxx) are skipped: "ğa " trims
    // to 3 bytes and gives 2.
    for (int i = 0; i < n; ++i)
        if ((text[i] & 0xC0) != 0x80)
            ++chars;
    sqlite3_result_int(ctx, chars);
}

} // namespace

void registerFunctions(sqlite3* db)
{
    // GETDATE gets no SQLITE_DETERMINISTIC because its value changes between calls; every other
    // function depends only on its arguments.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // With arity 6, a call with any other argument count does not resolve to this function.
    sqlite3_create_function(db, "GET_ISKONTOLU_FIYAT", 6, det, nullptr, iskontoluFiyat, nullptr, nullptr);
    sqlite3_create_function(db, "ISNULL", 2, det, nullptr, isNull, nullptr, nullptr);
    sqlite3_create_function(db, "GETDATE", 0, SQLITE_UTF8, nullptr, getDate, nullptr, nullptr);
    sqlite3_create_function(db, "YEAR", 1, det, nullptr, datePart<0, 4>, nullptr, nullptr);
    sqlite3_create_function(db, "MONTH", 1, det, nullptr, datePart<5, 2>, nullptr, nullptr);
    sqlite3_create_function(db, "DAY", 1, det, nullptr, datePart<8, 2>, nullptr, nullptr);
    sqlite3_create_function(db, "LEN", 1, det, nullptr, len, nullptr, nullptr);
}

} // namespace erp
