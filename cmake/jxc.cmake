# One static library per folder, its tests in <folder>/tests as one GoogleTest executable.

set(JXC_PCH_HEADERS <QString> <QVariant> <QList> <QHash> <QDate> <QDateTime> <vector> <string>
    <memory> <functional>)

# jxc_library(NAME name DIR dir [WIDGETS] [DEPS targets...])
# WIDGETS: the tests run under a QApplication (windows), else a QCoreApplication.
function(jxc_library)
    cmake_parse_arguments(L "WIDGETS" "NAME;DIR" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.h)
    add_library(${L_NAME} STATIC ${sources})
    target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${L_NAME} PUBLIC ${L_DEPS})
    target_precompile_headers(${L_NAME} PRIVATE ${JXC_PCH_HEADERS})
    if(JXC_BUILD_TESTS AND EXISTS ${L_DIR}/tests)
        file(GLOB tests CONFIGURE_DEPENDS ${L_DIR}/tests/*.cpp ${L_DIR}/tests/*.h)
        if(tests)
            add_executable(${L_NAME}_tests ${tests})
            if(L_WIDGETS)
                set(main jxc_widgettestsupport)
            else()
                set(main jxc_testsupport)
            endif()
            target_link_libraries(${L_NAME}_tests PRIVATE ${L_NAME} ${main} GTest::gtest
                                  GTest::gmock)
            target_precompile_headers(${L_NAME}_tests PRIVATE ${JXC_PCH_HEADERS}
                                      <gtest/gtest.h>)
            gtest_discover_tests(${L_NAME}_tests DISCOVERY_MODE PRE_TEST
                                 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                                 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endif()
    endif()
endfunction()
