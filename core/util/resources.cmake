# The two resource files of the program, Resuorce.dll (pictures, product and goods-field texts)
# and ResIntf.dll (version texts), are Qt binary resource files built from resources/resourcelibs.

set(JXC_RESOURCELIBS_DIR ${PROJECT_SOURCE_DIR}/resources/resourcelibs)
set(JXC_RESOURCE_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${JXC_RESOURCE_BIN_DIR})

qt_add_binary_resources(jxc_resuorce_dll ${JXC_RESOURCELIBS_DIR}/Resuorce.qrc
                        DESTINATION ${JXC_RESOURCE_BIN_DIR}/Resuorce.dll)
qt_add_binary_resources(jxc_resintf_dll ${JXC_RESOURCELIBS_DIR}/ResIntf.qrc
                        DESTINATION ${JXC_RESOURCE_BIN_DIR}/ResIntf.dll)
add_dependencies(jxc_util jxc_resuorce_dll jxc_resintf_dll)

if(TARGET jxc_util_tests)
    target_compile_definitions(jxc_util_tests
                               PRIVATE JXC_RESOURCE_BIN_DIR="${JXC_RESOURCE_BIN_DIR}")
endif()
