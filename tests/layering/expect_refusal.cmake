# Runs the layer check on a fixture tree (and its map, architecture.md, where it has one)
# that breaks its rules and passes only when the check refuses it, naming what the
# fixture's expected.txt lists (a line starting with "!" must not be named). A check that fails for another reason, or says too little, fails here.
# Run as: cmake -DFIXTURE=<fixture directory> -P expect_refusal.cmake
cmake_minimum_required(VERSION 3.25)
set(map "")
if(EXISTS "${FIXTURE}/architecture.md")
    set(map "-DARCHITECTURE=${FIXTURE}/architecture.md")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${FIXTURE} ${map}
                        -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "The check let ${FIXTURE} pass:\n${output}")
endif()
file(STRINGS "${FIXTURE}/expected.txt" expectations)
foreach(expected IN LISTS expectations)
    if(expected MATCHES "^!(.*)")
        string(FIND "${output}" "${CMAKE_MATCH_1}" at)
        if(NOT at EQUAL -1)
            message(FATAL_ERROR "The check named \"${CMAKE_MATCH_1}\":\n${output}")
        endif()
    else()
        string(FIND "${output}" "${expected}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "The check did not name \"${expected}\":\n${output}")
        endif()
    endif()
endforeach()
