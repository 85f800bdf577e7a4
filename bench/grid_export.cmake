# A grid of 100,000 x 19 to XLSX beside the bare workbook library writing the same cells.
add_executable(bench_grid_export ${CMAKE_CURRENT_LIST_DIR}/bench_grid_export.cpp)
target_link_libraries(bench_grid_export PRIVATE b2b_grid b2b_report b2b_erp b2b_bench benchmark::benchmark)
