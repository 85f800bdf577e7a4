# The price list of the whole catalogue ("Fiyat Listesi", every product) at 20,000 and 200,000 products.
add_executable(bench_price_list ${CMAKE_CURRENT_LIST_DIR}/bench_price_list.cpp)
target_link_libraries(bench_price_list PRIVATE b2b_catalogue b2b_erp_demo b2b_bench benchmark::benchmark)
