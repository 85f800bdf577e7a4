# Account statement: 20,000 movements of one dealer with 2,000 invoices of five lines; "Sorgula" to a
# painted grid, the detailed statement to PDF, and PVN_EKSTRE against a bare scan of the same movements.
add_executable(bench_statement ${CMAKE_CURRENT_LIST_DIR}/bench_statement.cpp)
target_link_libraries(bench_statement PRIVATE b2b_account b2b_erp_demo b2b_bench benchmark::benchmark SQLite::SQLite3)
