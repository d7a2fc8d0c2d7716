# Fails when a file includes a header it may not: data flows one way, console <- fight,
# console <- savegame (files only), both <- screens <- the entries, and each platform
# (platform/terminal, platform/web) sees only the console's seam and is seen only by its own
# entry (main.cpp for the terminal, web_main.cpp for the browser) and its own files. The
# computer player (computer/) sees the console alone, so it reads only what the screen shows.
# Every folder under src/ is read, however deep; a folder the list below does not name fails
# too, so the list stays the map of the tree that docs/architecture.md draws.
# Fails too on a cycle of includes between modules (a header and its source file are one
# module): files that need each other cannot be read, built or replaced one at a time.
# Given -DARCHITECTURE=<the design document>, fails too when the document's map of the tree
# leaves out a layer of the list.
# Run as: cmake -DSOURCE_DIR=<repo>/src [-DARCHITECTURE=<repo>/docs/architecture.md] -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed_console "console/")
set(allowed_fight "console/|fight/")
set(allowed_savegame "console/|savegame/")
set(allowed_screens "console/|fight/|savegame/|screens/")
set(allowed_platform/terminal "console/|platform/terminal/")
set(allowed_platform/web "console/|platform/web/")
set(allowed_computer "console/|computer/")
# The command line reads the computer's settings (names and values, no logic) and nothing else.
set(allowed_program_options "program_options|computer/settings.h|computer/side.h")
# The platform a run plays on: the console's held time under the computer players, and who
# holds each side of a bout (the fight's holders) for the sides the computer plays.
set(allowed_held_game "console/|fight/match.h|computer/|held_game")
set(allowed_main "console/|fight/|savegame/|screens/|platform/terminal/|computer/|program_options|held_game")
set(allowed_web_main "console/|fight/|savegame/|screens/|platform/web/|computer/|program_options|web_file_layer|held_game")
# The browser's saved-game files: the system's calls with the page's locks and store.
set(allowed_web_file_layer "savegame/|web_file_layer")
# The generator of the page's tables reads the console's screen and keys, the saved-game rule,
# the web platform's shared layout, the strengths' names and the texts the page reads back;
# it is no entry of the game.
set(allowed_page_tables
    "console/|savegame/|platform/web/shared_layout.h|computer/strength.h|screens/screen_texts.h|fight/status_labels.h")
set(layers console fight savegame screens platform/terminal platform/web computer program_options
    held_game main web_main web_file_layer page_tables)

# The module a file belongs to: its path under SOURCE_DIR without the extension.
function(module_of path out)
    file(RELATIVE_PATH relative "${SOURCE_DIR}" "${path}")
    string(REGEX REPLACE "\\.(h|cpp)$" "" module "${relative}")
    set(${out} "${module}" PARENT_SCOPE)
endfunction()

# The layer of a module: a platform's folder, else its top folder, else (a file at the top)
# its own name.
function(layer_of module out)
    if(module MATCHES "^(platform/[^/]+)/")
        set(layer "${CMAKE_MATCH_1}")
    elseif(module MATCHES "^([^/]+)/")
        set(layer "${CMAKE_MATCH_1}")
    else()
        set(layer "${module}")
    endif()
    set(${out} "${layer}" PARENT_SCOPE)
endfunction()

set(failures "")
set(strangers "")
set(modules "")
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS sources)
    module_of("${source}" from)
    layer_of("${from}" layer)
    if(NOT layer IN_LIST layers)
        string(APPEND strangers "\n  ${source}")
        continue()
    endif()
    list(APPEND modules "${from}")
    file(STRINGS "${source}" includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
        if(NOT header MATCHES "^(${allowed_${layer}})")
            string(APPEND failures "\n  ${source}: ${header}")
        endif()
        string(REGEX REPLACE "\\.h$" "" to "${header}")
        if(EXISTS "${SOURCE_DIR}/${header}" AND NOT to STREQUAL from)
            list(APPEND "edges_${from}" "${to}")
        endif()
    endforeach()
endforeach()

set(unmapped "")
if(DEFINED ARCHITECTURE)
    file(READ "${ARCHITECTURE}" architecture)
    foreach(layer IN LISTS layers)
        # A file at the top is mapped by its name ("  main.cpp"), a folder by its path.
        if(EXISTS "${SOURCE_DIR}/${layer}.cpp" OR EXISTS "${SOURCE_DIR}/${layer}.h")
            set(named "${layer}.")
        else()
            set(named "${layer}/")
        endif()
        string(FIND "${architecture}" "  ${named}" at)
        if(at EQUAL -1)
            string(APPEND unmapped "\n  ${layer}")
        endif()
    endforeach()
endif()

if(unmapped)
    message(FATAL_ERROR "Layers missing from the map of ${ARCHITECTURE}:${unmapped}")
endif()
if(strangers)
    message(FATAL_ERROR "Files in a folder the layer list does not name:${strangers}")
endif()
if(failures)
    message(FATAL_ERROR "Includes that point up a layer or into another's platform:${failures}")
endif()
# Peel off, again and again, every module that includes no module left or that no module left
# includes; what stays lies on a cycle (or between two cycles).
list(REMOVE_DUPLICATES modules)
set(left ${modules})
set(peeled TRUE)
while(peeled)
    set(peeled FALSE)
    set(included "")
    foreach(module IN LISTS left)
        foreach(to IN LISTS "edges_${module}")
            if(to IN_LIST left)
                list(APPEND included "${to}")
                list(APPEND "live_${module}" "${to}")
            endif()
        endforeach()
    endforeach()
    set(kept "")
    foreach(module IN LISTS left)
        if(module IN_LIST included AND DEFINED "live_${module}")
            list(APPEND kept "${module}")
        else()
            set(peeled TRUE)
        endif()
        unset("live_${module}")
    endforeach()
    set(left ${kept})
endwhile()

if(left)
    list(JOIN left "\n  " cycle)
    message(FATAL_ERROR "Includes that form a cycle:\n  ${cycle}")
endif()
