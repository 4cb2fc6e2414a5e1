# The program's grid (DataGrid): its own library beside the shared widgets.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
jxc_library(NAME jxc_grid DIR ${CMAKE_CURRENT_SOURCE_DIR}/widgets/grid WIDGETS
            DEPS jxc_widgets jxc_core Qt6::Widgets PkgConfig::XLSXWRITER)
if(JXC_BUILD_BENCH)
    find_package(benchmark REQUIRED)
    # Built with the project, run by hand: bin/jxc_grid_bench
    add_executable(jxc_grid_bench ${CMAKE_CURRENT_SOURCE_DIR}/widgets/grid/bench/grid_bench.cpp
                                  ${PROJECT_SOURCE_DIR}/core/testsupport/tempfolder.cpp)
    target_link_libraries(jxc_grid_bench PRIVATE jxc_grid benchmark::benchmark)
    set_target_properties(jxc_grid_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                    ${CMAKE_BINARY_DIR}/bin)
endif()
if(TARGET jxc_grid_tests)
    # The tests read the .xlsx files back as the zip archives they are.
    pkg_check_modules(JXC_GRID_ZIP REQUIRED IMPORTED_TARGET libzip)
    target_link_libraries(jxc_grid_tests PRIVATE PkgConfig::JXC_GRID_ZIP)
endif()
