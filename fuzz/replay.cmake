# The fuzz targets' committed corpora replayed as tests, with any compiler: each target's
# entry linked to the normal libraries and a main that feeds it every input of its corpus
# (included by the test suites; scripts/fuzz.sh still runs libFuzzer itself with clang).
set(zk_replay_dir ${PROJECT_SOURCE_DIR}/fuzz)
add_library(zk_replay_support STATIC
    ${PROJECT_SOURCE_DIR}/tests/support/cp437.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/recording_platform.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/scripted_platform.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/screen_dump.cpp
    ${zk_replay_dir}/same_state.cpp
    ${zk_replay_dir}/beyond_reach.cpp)  # the fuzz targets' own: a reach past the screen is not a fault here
target_include_directories(zk_replay_support PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                    ${PROJECT_SOURCE_DIR}/tests ${zk_replay_dir})
target_link_libraries(zk_replay_support PUBLIC zk_console)
add_library(zk_replay_flushed_files STATIC ${PROJECT_SOURCE_DIR}/tests/support/flushed_files.cpp)
target_include_directories(zk_replay_flushed_files PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                          ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(zk_replay_flushed_files PUBLIC zk_savegame)

function(zk_replay_corpus name)
    add_executable(${name}_replay ${zk_replay_dir}/${name}.cpp ${zk_replay_dir}/replay_main.cpp)
    target_include_directories(${name}_replay PRIVATE ${zk_replay_dir})
    target_link_libraries(${name}_replay PRIVATE ${ARGN})
    # The targets name only the fields that matter in their designated initialisers, as
    # clang (their compiler) lets them; gcc would ask for every field.
    target_compile_options(${name}_replay PRIVATE -Wno-missing-field-initializers)
    add_test(NAME FuzzCorpusReplays.${name}
             COMMAND ${name}_replay ${zk_replay_dir}/corpus/${name})
endfunction()

zk_replay_corpus(line_input_fuzz zk_replay_support zk_console)
zk_replay_corpus(saved_game_name_fuzz zk_savegame zk_console)
zk_replay_corpus(saved_game_reader_fuzz zk_savegame zk_console)
zk_replay_corpus(key_decoder_fuzz zk_terminal zk_console)
zk_replay_corpus(console_ops_fuzz zk_replay_support zk_console)
zk_replay_corpus(saved_game_journal_fuzz zk_replay_flushed_files zk_savegame zk_console)
zk_replay_corpus(saved_file_bout_fuzz zk_replay_flushed_files zk_screens zk_savegame zk_fight
                 zk_terminal zk_replay_support zk_console)
