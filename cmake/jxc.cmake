# One static library per folder, its tests in <folder>/tests as one GoogleTest executable.

set(JXC_PCH_HEADERS <QString> <QVariant> <QList> <QHash> <QDate> <QDateTime> <vector> <string>
    <memory> <functional>)

# jxc_gtests(target [WORKING_DIRECTORY dir]): the cases of a GoogleTest program, each its own CTest
# test; under the sanitizers the whole program is one test instead, since their start-up and leak
# check would otherwise be paid once for every case.
function(jxc_gtests target)
    cmake_parse_arguments(G "" "WORKING_DIRECTORY" "" ${ARGN})
    if(NOT G_WORKING_DIRECTORY)
        set(G_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    if(JXC_SANITIZE)
        add_test(NAME ${target} COMMAND ${target} --gtest_brief=1
                 WORKING_DIRECTORY ${G_WORKING_DIRECTORY})
        set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    else()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                             WORKING_DIRECTORY ${G_WORKING_DIRECTORY}
                             PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()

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
            jxc_gtests(${L_NAME}_tests)
        endif()
    endif()
endfunction()
