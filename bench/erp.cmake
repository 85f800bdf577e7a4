add_executable(bench_erp ${CMAKE_CURRENT_LIST_DIR}/bench_erp.cpp)
target_link_libraries(bench_erp PRIVATE b2b_erp b2b_bench benchmark::benchmark)
