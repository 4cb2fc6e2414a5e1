# The program's grid (DataGrid): its own library beside the shared widgets.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
jxc_library(NAME jxc_grid DIR ${CMAKE_CURRENT_SOURCE_DIR}/widgets/grid WIDGETS
            DEPS jxc_widgets jxc_core Qt6::Widgets PkgConfig::XLSXWRITER)
if(TARGET jxc_grid_tests)
    # The tests read the .xlsx files back as the zip archives they are.
    pkg_check_modules(JXC_GRID_ZIP REQUIRED IMPORTED_TARGET libzip)
    target_link_libraries(jxc_grid_tests PRIVATE PkgConfig::JXC_GRID_ZIP)
    # The exports are read back as a spreadsheet program reads them.
    find_package(Qt6 REQUIRED COMPONENTS Test)
    target_link_libraries(jxc_grid_tests PRIVATE jxc_sheet Qt6::Test)
endif()
