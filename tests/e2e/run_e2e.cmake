# Runs one end-to-end script: a fresh program folder from the template and a new database,
# the optional setup statements, then jxc --script. Fails with the script's own message.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(part data code report)
    if(EXISTS ${TEMPLATE}/${part})
        file(COPY ${TEMPLATE}/${part} DESTINATION ${WORK})
    endif()
endforeach()
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
# The database is the program folder's file, or with JXC_TEST_ENGINE=server a new database of
# the PostgreSQL server that JXC_TEST_SERVER names (a connection string of a user that may
# create databases); sys.ini then points at it.
set(database ${WORK}/txl.mdb)
if("$ENV{JXC_TEST_ENGINE}" STREQUAL "server")
    if("$ENV{JXC_TEST_SERVER}" STREQUAL "")
        message(FATAL_ERROR "JXC_TEST_ENGINE=server needs JXC_TEST_SERVER")
    endif()
    string(MAKE_C_IDENTIFIER "jxc_e2e_${name}" dbname)
    foreach(statement "DROP DATABASE IF EXISTS ${dbname} WITH (FORCE)" "CREATE DATABASE ${dbname}")
        execute_process(COMMAND psql -X -q -v ON_ERROR_STOP=1 "$ENV{JXC_TEST_SERVER}"
                                -c "${statement}"
                        RESULT_VARIABLE rc ERROR_VARIABLE err)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "${statement}: ${err}")
        endif()
    endforeach()
    set(database "$ENV{JXC_TEST_SERVER} dbname=${dbname}")
endif()
execute_process(COMMAND ${JXCSQL} --new ${database} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "jxcsql --new: ${err}")
endif()
if(NOT database STREQUAL "${WORK}/txl.mdb")
    file(APPEND ${WORK}/data/sys.ini "\n[database]\nserver=${database}\n")
endif()
if(EXISTS ${dir}/${name}.setup.sql)
    execute_process(COMMAND ${JXCSQL} ${database} INPUT_FILE ${dir}/${name}.setup.sql
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}.setup.sql: ${err}")
    endif()
endif()
# Statements in the engine's own language: <name>.file.sql (through jxcsql) on the embedded
# file, <name>.server.sql (through psql) on the server.
if(database STREQUAL "${WORK}/txl.mdb" AND EXISTS ${dir}/${name}.file.sql)
    execute_process(COMMAND ${JXCSQL} ${database} INPUT_FILE ${dir}/${name}.file.sql
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}.file.sql: ${err}")
    endif()
elseif(NOT database STREQUAL "${WORK}/txl.mdb" AND EXISTS ${dir}/${name}.server.sql)
    execute_process(COMMAND psql -X -q -v ON_ERROR_STOP=1 ${database} -f ${dir}/${name}.server.sql
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${name}.server.sql: ${err}")
    endif()
endif()
# Settings of <name>.ini are appended to data/sys.ini (a later key replaces an earlier one).
if(EXISTS ${dir}/${name}.ini)
    file(READ ${dir}/${name}.ini settings)
    file(APPEND ${WORK}/data/sys.ini "\n${settings}")
endif()
# A script that imports spreadsheets carries the line "// e2e: workbooks": the workbooks it
# reads are written into the program folder first (goods.xls and goods.xlsx).
file(STRINGS ${SCRIPT} workbook_lines REGEX "^// e2e: workbooks" ENCODING UTF-8)
if(workbook_lines)
    execute_process(COMMAND ${TESTBOOKS} ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "testbooks: ${err}")
    endif()
endif()
# A script that talks to a GSM modem carries the line "// e2e: modem". It then runs under the
# modem simulator, which keeps a pseudo-terminal linked at <WORK>/modem for exactly as long as
# the program runs and appends every message it accepts to <WORK>/modem.store, one PDU a line.
set(command ${JXC} --home ${WORK} --script ${SCRIPT})
file(STRINGS ${SCRIPT} modem_lines REGEX "^// e2e: modem" ENCODING UTF-8)
if(modem_lines)
    if(NOT MODEMSIM OR NOT EXISTS ${MODEMSIM})
        message(FATAL_ERROR "${name} needs the modem simulator (target modemsim): "
                            "'${MODEMSIM}' is not there")
    endif()
    set(command ${MODEMSIM} --link ${WORK}/modem --store ${WORK}/modem.store --exec ${command})
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY ${WORK})
message("${out}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: exit ${rc}\n${err}")
endif()
