# Report engine: a landscape statement-like report to PDF and XLSX at 5,000 and 50,000 rows.
add_executable(bench_report ${CMAKE_CURRENT_LIST_DIR}/bench_report.cpp)
target_include_directories(bench_report PRIVATE ${CMAKE_SOURCE_DIR}/tests/report)
target_link_libraries(bench_report PRIVATE b2b_report b2b_erp b2b_bench benchmark::benchmark)
