add_executable(bench_grid ${CMAKE_CURRENT_LIST_DIR}/bench_grid.cpp)
target_link_libraries(bench_grid PRIVATE b2b_grid b2b_erp b2b_bench benchmark::benchmark)
