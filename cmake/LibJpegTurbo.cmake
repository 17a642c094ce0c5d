# libjpeg-turbo, the JPEG decoder of the image readers and the video stand-in: built from Debian's
# source package (unpacked under /usr/src by Tools/windows-env.sh) with this build's compiler, as a
# static library only, and reached through the target TqJpeg. It is built as its makers build it,
# without the checked build's traps, which are for our own code: its integer transform may overflow
# on damaged pictures where a long has 32 bits, as on Windows, and its own builds take that in their
# stride. The build machine's copies check every access for the fuzzing tools, the 32-bit one
# (TqJpeg32) for the fuzzing of the 32-bit core.
file(GLOB tq_jpeg_candidates LIST_DIRECTORIES true /usr/src/libjpeg-turbo-*)
find_path(TQ_JPEG_SOURCE_DIR jpeglib.h PATHS ${tq_jpeg_candidates} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TQ_JPEG_SOURCE_DIR)
    message(FATAL_ERROR "libjpeg-turbo's source folder is missing under /usr/src: run Tools/test as root once, "
                        "or 'cd /usr/src && apt-get source libjpeg-turbo'")
endif()

include(ExternalProject)

# One build of the library with the given compiler flags in the folder of that name, reached
# through the target <name>.
function(tq_add_libjpeg name folder flags)
    if(TQ_HOST_TOOLS)
        set(toolchain -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
    else()
        set(toolchain -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
    endif()
    set(launcher)
    if(TQ_CCACHE)
        set(launcher -DCMAKE_C_COMPILER_LAUNCHER=${TQ_CCACHE})
    endif()
    set(build ${CMAKE_BINARY_DIR}/${folder})
    ExternalProject_Add(${folder}
        SOURCE_DIR ${TQ_JPEG_SOURCE_DIR}
        BINARY_DIR ${build}
        PREFIX ${CMAKE_BINARY_DIR}/${folder}-steps
        CMAKE_ARGS ${toolchain} ${launcher}
                   -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE= -DCMAKE_C_FLAGS=${flags}
                   -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF
                   -DREQUIRE_SIMD=OFF -DCMAKE_INSTALL_PREFIX=${build}/unused-install
        BUILD_COMMAND ${CMAKE_COMMAND} --build ${build} --target jpeg-static
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${build}/libjpeg.a
        USES_TERMINAL_CONFIGURE ON)

    # jconfig.h is written by the library's configure step.
    file(MAKE_DIRECTORY ${build})
    add_library(${name} STATIC IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES
        IMPORTED_LOCATION ${build}/libjpeg.a
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${TQ_JPEG_SOURCE_DIR};${build}"
        INTERFACE_INCLUDE_DIRECTORIES "${TQ_JPEG_SOURCE_DIR};${build}")
    add_dependencies(${name} ${folder})
endfunction()

if(TQ_HOST_TOOLS)
    tq_add_libjpeg(TqJpeg libjpeg-turbo "-O1 -g -fsanitize=address")
    tq_add_libjpeg(TqJpeg32 libjpeg-turbo-32 "-m32 -O1 -g -fsanitize=address")
else()
    tq_add_libjpeg(TqJpeg libjpeg-turbo "-O2")
endif()
