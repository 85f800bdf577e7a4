# Quick order from a list: 500 pasted lines looked up on 200,000 products, and added to the basket next to
# the bare basket inserts.
add_executable(bench_quick_order ${CMAKE_CURRENT_LIST_DIR}/bench_quick_order.cpp)
target_link_libraries(bench_quick_order PRIVATE b2b_orders b2b_erp_demo b2b_bench benchmark::benchmark)
