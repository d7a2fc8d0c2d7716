# Fails when a subsystem includes a header of a subsystem above it: data flows one way,
# console <- terminal; console <- fight <- savegame <- screens <- main.
# Run as: cmake -DSOURCE_DIR=<repo>/src -P check_layers.cmake
set(allowed_console "console/")
set(allowed_terminal "console/")
set(allowed_fight "console/|fight/")
set(allowed_savegame "console/|fight/|savegame/")
set(allowed_screens "console/|fight/|savegame/|screens/")

set(failures "")
foreach(layer console terminal fight savegame screens)
    if(layer STREQUAL "terminal")
        file(GLOB_RECURSE sources "${SOURCE_DIR}/console/terminal/*.h" "${SOURCE_DIR}/console/terminal/*.cpp")
    elseif(layer STREQUAL "console")
        file(GLOB sources "${SOURCE_DIR}/console/*.h" "${SOURCE_DIR}/console/*.cpp")
    else()
        file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    endif()
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^#include \"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
            # The console proper never reaches into the terminal below its seam either.
            if(NOT header MATCHES "^(${allowed_${layer}})" OR
               (layer STREQUAL "console" AND header MATCHES "^console/terminal/"))
                string(APPEND failures "\n  ${source}: ${header}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Includes that point up a layer:${failures}")
endif()
