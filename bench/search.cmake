# Product search on a 200,000-product demo database: the search procedures against a plain LIKE scan, and
# the search window from Enter to a painted grid.
add_executable(bench_search ${CMAKE_CURRENT_LIST_DIR}/bench_search.cpp)
target_link_libraries(bench_search PRIVATE b2b_catalogue b2b_erp_demo b2b_bench benchmark::benchmark)
