# Every dealer action over the modelled network between the client and the database server.
add_executable(bench_wan ${CMAKE_CURRENT_LIST_DIR}/bench_wan.cpp)
target_link_libraries(bench_wan PRIVATE b2b_startup b2b_erp_demo b2b_bench benchmark::benchmark)
