# A game folder made at build time by the build machine's game-data generator (Tools/GameData,
# built by the host preset with the package maker it runs; "GameDataMaker --help" tells the layout
# of the sources). Its QR pictures are enciphered with TQ_DEMO_QR_SPRITE_KEY.
#
#   tq_add_game_folder(<target> <folder> SOURCES <source folder>)
#     the custom target <target>, built by default, that writes <folder> from the sources; it is
#     made again when a source changes, appears or goes away.
include_guard(GLOBAL)

function(tq_add_game_folder target folder)
    cmake_parse_arguments(ARG "" "SOURCES" "" ${ARGN})
    get_filename_component(sources ${ARG_SOURCES} ABSOLUTE)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${sources}/*)
    # The list of sources as a file that changes when a source appears or goes away.
    set(source_list ${CMAKE_CURRENT_BINARY_DIR}/${target}.sources)
    file(CONFIGURE OUTPUT ${source_list} CONTENT "${inputs}")
    set(maker ${TQ_HOST_TOOLS_DIR}/GameDataMaker)
    set(pak_maker ${TQ_HOST_TOOLS_DIR}/PakMaker)
    add_custom_command(OUTPUT ${folder}/.generated
        COMMAND ${CMAKE_COMMAND} -E env TQ_QR_SPRITE_KEY=${TQ_DEMO_QR_SPRITE_KEY}
                ${maker} ${sources} ${folder} --pak-maker ${pak_maker}
        DEPENDS ${maker} ${pak_maker} ${inputs} ${source_list}
        COMMENT "Game folder ${folder}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${folder}/.generated)
endfunction()
