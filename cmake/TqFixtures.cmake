# Game-data fixtures that a test program makes at build time with the build machine's package maker
# (Tools/Fixtures/PakMaker, built by the host preset; "PakMaker --help" tells its formats). Everything lands
# in the test folder's binary folder under "fixtures"; the test program finds that folder through
# the compile definition TQ_FIXTURE_DIR, a Windows path (Wine shows the build machine's root as
# drive Z:).
#
#   include(${PROJECT_SOURCE_DIR}/cmake/TqFixtures.cmake)
#
#   tq_add_package(<target> <package>
#                  [LEVEL <1..10>]                   NRV2B compression level (default 6)
#                  [METHOD <method>] [DIR <folder>]  every file below the folder, with the method
#                                                    given last before it (default nrv2b)
#                  [LIST <list file>]                lines "METHOD PACKAGE-PATH [FILE]"
#                  [DEPENDS <file>...])              inputs made at build time (a generated list)
#     DIR, LIST and METHOD may be given several times; the elements come in that order.
#
#   tq_add_package_ini(<target> <ini file> [PATH <folder>] PACKAGES <name | ->...)
#     a package list: [Package], Path=<folder> (none without PATH), keys 0.. = the names; "-"
#     leaves a key out.
#
#   tq_fixture_dir(<target> <variable>)
#     the fixture folder of the target (a build-machine path), made known to the target.
#
#   tq_add_peer_package(<target> <set> <package>)
#     a package of the files that the build machine's "NrvPeer <set>" writes (its set "samples":
#     sample streams and a 16 x 8 sample sprite of three frames, as "\spr\split.spr" frame by frame,
#     "\spr\split-stored.spr" likewise stored, "\spr\whole.spr" whole and "\spr\plain.spr" stored
#     whole). The files as they are go to raw/<set>, where no packaged name lies: the disk must not
#     answer for the packages.
#
# Relative folders and files are taken from the calling CMakeLists.txt's folder. <package> and
# <ini file> may name a subfolder of the fixture folder ("pak/a.pak").
include_guard(DIRECTORY)

function(tq_fixture_dir target out_var)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/fixtures)
    get_target_property(known ${target} TQ_FIXTURE_DIR)
    if(NOT known)
        set_target_properties(${target} PROPERTIES TQ_FIXTURE_DIR ${dir})
        target_compile_definitions(${target} PRIVATE TQ_FIXTURE_DIR="Z:${dir}")
    endif()
    set(${out_var} ${dir} PARENT_SCOPE)
endfunction()

# The files a list names, for the build to know when to remake the package; a list that does not
# exist yet is made at build time and comes with DEPENDS.
function(tq_package_list_sources list out_var)
    set(sources)
    if(EXISTS ${list})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
        get_filename_component(folder ${list} DIRECTORY)
        file(STRINGS ${list} lines)
        foreach(line IN LISTS lines)
            string(REGEX MATCHALL "[^ \t\r]+" fields "${line}")
            list(LENGTH fields count)
            if(count LESS 2)
                continue()
            endif()
            list(GET fields 0 method)
            if(method MATCHES "^#")
                continue()
            endif()
            list(GET fields -1 file)
            string(REPLACE "\\" "/" file "${file}")
            list(APPEND sources ${folder}/${file})
        endforeach()
    endif()
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# One PakMaker run at build time that makes a fixture file of the target.
function(tq_pak_maker_command target output comment)
    cmake_parse_arguments(ARG "" "" "ARGS;DEPENDS" ${ARGN})
    # Named here, not beside the include guard: a variable set there would reach only the folder
    # that included this file first.
    set(pak_maker ${TQ_HOST_TOOLS_DIR}/PakMaker)
    get_filename_component(output_dir ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
        COMMAND ${pak_maker} ${ARG_ARGS}
        DEPENDS ${pak_maker} ${ARG_DEPENDS}
        COMMENT "${comment}"
        VERBATIM)
    file(RELATIVE_PATH name ${CMAKE_CURRENT_BINARY_DIR} ${output})
    string(MAKE_C_IDENTIFIER "${target}_${name}" name)
    add_custom_target(${name} DEPENDS ${output})
    add_dependencies(${target} ${name})
endfunction()

function(tq_add_package target package)
    tq_fixture_dir(${target} dir)
    set(output ${dir}/${package})
    set(args)
    set(depends)
    set(keyword "")
    foreach(arg IN LISTS ARGN)
        if(arg MATCHES "^(LEVEL|METHOD|DIR|LIST|DEPENDS)$")
            set(keyword ${arg})
            continue()
        endif()
        if(keyword STREQUAL "LEVEL" OR keyword STREQUAL "METHOD")
            string(TOLOWER ${keyword} option)
            list(APPEND args --${option} ${arg})
        elseif(keyword STREQUAL "DIR")
            get_filename_component(folder ${arg} ABSOLUTE)
            file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
            list(APPEND args --dir ${folder})
            list(APPEND depends ${files})
        elseif(keyword STREQUAL "LIST")
            get_filename_component(list ${arg} ABSOLUTE)
            tq_package_list_sources(${list} sources)
            list(APPEND args --list ${list})
            list(APPEND depends ${list} ${sources})
        elseif(keyword STREQUAL "DEPENDS")
            list(APPEND depends ${arg})
        else()
            message(FATAL_ERROR "tq_add_package: '${arg}' comes after no keyword")
        endif()
    endforeach()
    tq_pak_maker_command(${target} ${output} "Package ${package} of ${target}"
        ARGS pack ${output} ${args} DEPENDS ${depends})
endfunction()

function(tq_add_package_ini target ini)
    cmake_parse_arguments(ARG "" "PATH" "PACKAGES" ${ARGN})
    tq_fixture_dir(${target} dir)
    set(output ${dir}/${ini})
    set(args)
    if(DEFINED ARG_PATH)
        set(args --path ${ARG_PATH})
    endif()
    tq_pak_maker_command(${target} ${output} "Package list ${ini} of ${target}"
        ARGS ini ${output} ${args} ${ARG_PACKAGES})
endfunction()

function(tq_add_peer_package target set package)
    tq_fixture_dir(${target} dir)
    set(list ${dir}/raw/${set}/samples.list)
    set(nrv_peer ${TQ_HOST_TOOLS_DIR}/NrvPeer)
    add_custom_command(OUTPUT ${list}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/raw
        COMMAND ${nrv_peer} ${set} ${dir}/raw/${set}
        DEPENDS ${nrv_peer}
        COMMENT "NrvPeer ${set} for ${target}")
    tq_add_package(${target} ${package} LIST ${list} DEPENDS ${list})
endfunction()
