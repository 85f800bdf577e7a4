add_executable(bench_order ${CMAKE_CURRENT_LIST_DIR}/bench_order.cpp)
target_link_libraries(bench_order PRIVATE b2b_orders b2b_erp_demo b2b_bench benchmark::benchmark)
