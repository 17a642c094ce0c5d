# libjpeg-turbo, the JPEG decoder of the image readers and the video stand-in: built from Debian's
# source package (unpacked under /usr/src by Tools/windows-env.sh) with this build's compiler, as a
# static library only, and reached through the target TqJpeg. The checked build checks it as it
# checks our own code; the build machine's copy is sanitised for the fuzzing tool.
file(GLOB tq_jpeg_candidates LIST_DIRECTORIES true /usr/src/libjpeg-turbo-*)
find_path(TQ_JPEG_SOURCE_DIR jpeglib.h PATHS ${tq_jpeg_candidates} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TQ_JPEG_SOURCE_DIR)
    message(FATAL_ERROR "libjpeg-turbo's source folder is missing under /usr/src: run Tools/test as root once, "
                        "or 'cd /usr/src && apt-get source libjpeg-turbo'")
endif()

set(tq_jpeg_flags "-O2")
if(TQ_HOST_TOOLS)
    set(tq_jpeg_flags "-O1 -g -fsanitize=address,undefined -fno-sanitize-recover=all")
    set(tq_jpeg_toolchain -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER})
else()
    if(TQ_CHECKED)
        set(tq_jpeg_flags "-O2 -g -fsanitize=undefined,bounds -fsanitize-undefined-trap-on-error -fstack-protector-strong")
    endif()
    set(tq_jpeg_toolchain -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
endif()
set(tq_jpeg_launcher)
if(TQ_CCACHE)
    set(tq_jpeg_launcher -DCMAKE_C_COMPILER_LAUNCHER=${TQ_CCACHE})
endif()

include(ExternalProject)
set(tq_jpeg_build ${CMAKE_BINARY_DIR}/libjpeg-turbo)
ExternalProject_Add(libjpeg-turbo
    SOURCE_DIR ${TQ_JPEG_SOURCE_DIR}
    BINARY_DIR ${tq_jpeg_build}
    PREFIX ${CMAKE_BINARY_DIR}/libjpeg-turbo-steps
    CMAKE_ARGS ${tq_jpeg_toolchain} ${tq_jpeg_launcher}
               -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE= -DCMAKE_C_FLAGS=${tq_jpeg_flags}
               -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF
               -DREQUIRE_SIMD=OFF -DCMAKE_INSTALL_PREFIX=${tq_jpeg_build}/unused-install
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${tq_jpeg_build} --target jpeg-static
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${tq_jpeg_build}/libjpeg.a
    USES_TERMINAL_CONFIGURE ON)

# jconfig.h is written by the library's configure step.
file(MAKE_DIRECTORY ${tq_jpeg_build})
add_library(TqJpeg STATIC IMPORTED GLOBAL)
set_target_properties(TqJpeg PROPERTIES
    IMPORTED_LOCATION ${tq_jpeg_build}/libjpeg.a
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${TQ_JPEG_SOURCE_DIR};${tq_jpeg_build}"
    INTERFACE_INCLUDE_DIRECTORIES "${TQ_JPEG_SOURCE_DIR};${tq_jpeg_build}")
add_dependencies(TqJpeg libjpeg-turbo)
