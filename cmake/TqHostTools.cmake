# The Windows builds run tools of the build machine (the package maker, the fixture makers, the
# peer checks), built by the host preset into TQ_HOST_TOOLS_DIR. A configure of a Windows preset
# makes sure they exist: it configures and builds the host preset's folder when they are missing,
# and stops with a message that says what to do when that fails. Every build of a Windows preset
# brings the tools up to date first (target HostTools), so a changed tool is rebuilt before the
# fixtures it makes.
include_guard(GLOBAL)

if(NOT TQ_HOST_TOOLS_DIR)
    message(FATAL_ERROR "TQ_HOST_TOOLS_DIR is not set: configure with a Windows preset (x64-checked, x64, x86).")
endif()
get_filename_component(tq_host_build ${TQ_HOST_TOOLS_DIR} DIRECTORY)

# The tools are the programs that the folders below Tools/ add.
file(GLOB_RECURSE tq_tool_lists ${PROJECT_SOURCE_DIR}/Tools/CMakeLists.txt)
set(tq_host_tools)
foreach(list IN LISTS tq_tool_lists)
    file(STRINGS ${list} lines REGEX "^[ \t]*add_executable\\(")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*add_executable\\(([A-Za-z0-9_]+).*" "\\1" tool "${line}")
        list(APPEND tq_host_tools ${TQ_HOST_TOOLS_DIR}/${tool})
    endforeach()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tq_tool_lists})

function(tq_missing_host_tools out_var)
    set(missing)
    foreach(tool IN LISTS tq_host_tools)
        if(NOT EXISTS ${tool})
            get_filename_component(name ${tool} NAME)
            list(APPEND missing ${name})
        endif()
    endforeach()
    set(${out_var} ${missing} PARENT_SCOPE)
endfunction()

# The host build takes the machine's own compilers: the compilers of this configure, which it
# names in the environment, stay out.
set(tq_host_cmake ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX ${CMAKE_COMMAND})

tq_missing_host_tools(tq_missing)
if(tq_missing)
    message(STATUS "Building the build machine's tools in ${tq_host_build} (missing: ${tq_missing})")
    if(NOT EXISTS ${tq_host_build}/CMakeCache.txt)
        execute_process(COMMAND ${tq_host_cmake} --preset host
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE failed)
    endif()
    if(NOT failed)
        execute_process(COMMAND ${tq_host_cmake} --build ${tq_host_build} RESULT_VARIABLE failed)
    endif()
    tq_missing_host_tools(tq_missing)
    if(failed OR tq_missing)
        message(FATAL_ERROR
            "The build machine's tools (${tq_missing}) could not be built in ${tq_host_build}.\n"
            "Build them first with 'cmake --preset host && cmake --build build/host' (their packages come "
            "from Tools/windows-env.sh), then configure this preset again.")
    endif()
endif()

add_custom_target(HostTools ALL
    COMMAND ${tq_host_cmake} --build ${tq_host_build}
    BYPRODUCTS ${tq_host_tools}
    COMMENT "Bringing the build machine's tools up to date"
    USES_TERMINAL)
