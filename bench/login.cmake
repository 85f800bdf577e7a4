if(NOT TARGET PkgConfig::HTTPLIB_BENCH)
  pkg_check_modules(HTTPLIB_BENCH REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
add_executable(bench_login_page ${CMAKE_CURRENT_LIST_DIR}/bench_login_page.cpp)
target_link_libraries(bench_login_page PRIVATE b2b_login b2b_erp b2b_bench benchmark::benchmark PkgConfig::HTTPLIB_BENCH)

# "Giriş" to the painted main window on a 200,000-product embedded ERP.
add_executable(bench_login ${CMAKE_CURRENT_LIST_DIR}/bench_login.cpp)
target_link_libraries(bench_login PRIVATE b2b_startup b2b_erp_demo b2b_bench benchmark::benchmark)
