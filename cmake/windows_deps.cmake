# FFmpeg, zimg and dav1d for the Windows build: made from Debian's source
# packages by scripts/build-windows-deps, as scripts/windows-deps.conf
# configures them, once a machine into a cache outside the work tree (the
# script prints the folder; a build that finds it whole uses it as it is),
# and found through their pkg-config files, static, so that
# pkg_check_modules gives whole link lines of static libraries.

set(WINDOWS_DEPS_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/build-windows-deps)
execute_process(COMMAND bash ${WINDOWS_DEPS_SCRIPT}
    OUTPUT_VARIABLE WINDOWS_DEPS_FOLDER
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE WINDOWS_DEPS_STATUS)
if(NOT WINDOWS_DEPS_STATUS EQUAL 0 OR NOT IS_DIRECTORY ${WINDOWS_DEPS_FOLDER}/prefix)
    message(FATAL_ERROR "building FFmpeg, zimg and dav1d for Windows failed")
endif()
set(WINDOWS_DEPS_PREFIX ${WINDOWS_DEPS_FOLDER}/prefix)
message(STATUS "FFmpeg, zimg and dav1d for Windows: ${WINDOWS_DEPS_PREFIX}")
# A changed configuration is another folder, found on the next build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${WINDOWS_DEPS_SCRIPT} ${PROJECT_SOURCE_DIR}/scripts/windows-deps-cache.sh
    ${PROJECT_SOURCE_DIR}/scripts/windows-deps.conf)

# pkg_check_modules keeps what it found in the cache, the libraries' paths
# among it: when the folder is another one than last time, it looks again.
if(NOT "${WINDOWS_DEPS_PREFIX}" STREQUAL "${WINDOWS_DEPS_PREFIX_FOUND}")
    get_property(cached_names DIRECTORY PROPERTY CACHE_VARIABLES)
    foreach(name IN LISTS cached_names)
        if(name MATCHES "^(__pkg_config_checked_|pkgcfg_lib_)")
            unset(${name} CACHE)
        endif()
    endforeach()
    set(WINDOWS_DEPS_PREFIX_FOUND ${WINDOWS_DEPS_PREFIX} CACHE INTERNAL
        "The libraries' folder that pkg-config's results in this cache are from")
endif()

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
