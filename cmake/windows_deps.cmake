# FFmpeg, zimg and dav1d for the Windows build: made from Debian's source
# packages by scripts/build-windows-deps, as scripts/windows-deps.conf
# configures them, once for every build folder (the script skips what is
# built already), and found through their pkg-config files, static, so that
# pkg_check_modules gives whole link lines of static libraries.

set(CHROMASTRANDER_WINDOWS_DEPS ${PROJECT_SOURCE_DIR}/build/windows-deps CACHE PATH
    "Folder where scripts/build-windows-deps builds FFmpeg, zimg and dav1d for Windows")
set(WINDOWS_DEPS_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/build-windows-deps)
set(WINDOWS_DEPS_PREFIX ${CHROMASTRANDER_WINDOWS_DEPS}/prefix)

message(STATUS "FFmpeg, zimg and dav1d for Windows: ${WINDOWS_DEPS_PREFIX}")
execute_process(COMMAND bash ${WINDOWS_DEPS_SCRIPT} ${CHROMASTRANDER_WINDOWS_DEPS}
    RESULT_VARIABLE WINDOWS_DEPS_STATUS)
if(NOT WINDOWS_DEPS_STATUS EQUAL 0)
    message(FATAL_ERROR "building FFmpeg, zimg and dav1d for Windows failed")
endif()
# A changed configuration is built on the next build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${WINDOWS_DEPS_SCRIPT} ${PROJECT_SOURCE_DIR}/scripts/windows-deps.conf)

# Only the prefix's pkg-config files, never the machine's own (Linux) ones,
# with the libraries each needs to be linked statically.
set(ENV{PKG_CONFIG_LIBDIR} ${WINDOWS_DEPS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
find_package(PkgConfig REQUIRED)
# The prefix as a second root beside MinGW's, where the libraries that
# pkg-config names are looked for; static libraries before import libraries.
list(APPEND CMAKE_FIND_ROOT_PATH ${WINDOWS_DEPS_PREFIX})
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
