add_executable(bench_dataset ${CMAKE_CURRENT_LIST_DIR}/bench_dataset.cpp)
target_link_libraries(bench_dataset PRIVATE b2b_data b2b_erp b2b_bench benchmark::benchmark SQLite::SQLite3)
