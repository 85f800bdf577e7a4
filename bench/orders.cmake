# Open orders: 2,000 open orders of one dealer with 20 lines each; the window to a painted grid, expanding
# an order, and the order report of one order to PDF.
add_executable(bench_orders ${CMAKE_CURRENT_LIST_DIR}/bench_orders.cpp)
target_link_libraries(bench_orders PRIVATE b2b_account b2b_erp_demo b2b_bench benchmark::benchmark)
