# The Windows module's checks: its headers, tables and resources read on
# this machine with the MinGW binutils, and the test programs run under Wine
# against the real Chromastrander.aex.

# The module as the application meets it: LoadLibrary, FindResource, the
# real message box, repeated loading.
add_executable(windows_module_tests windows_module_test.cpp)
target_link_libraries(windows_module_tests PRIVATE test_support test_support_flush_notice
    GTest::gtest_main)
target_compile_definitions(windows_module_tests PRIVATE CHROMASTRANDER_MODULE="${MODULE_PATH}")
add_dependencies(windows_module_tests chromastrander_plugin)

if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "the MinGW objdump is needed to check the module")
endif()
add_test(NAME aex_headers_exports_and_imports
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_aex_tables.sh
        ${CMAKE_OBJDUMP} $<TARGET_FILE:chromastrander_plugin>)
add_test(NAME aex_descriptor_and_manifest
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_aex_resources.sh
        ${CMAKE_OBJDUMP} $<TARGET_FILE:chromastrander_plugin>)

# Under Wine, in a prefix of the build's own, made once before the first run.
set(WINE_RUN ${CMAKE_CURRENT_SOURCE_DIR}/run_under_wine.sh)
set(WINE_ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix")

add_test(NAME wine_prefix COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/prepare_wine_prefix.sh)
set_tests_properties(wine_prefix PROPERTIES
    FIXTURES_SETUP wine
    ENVIRONMENT "${WINE_ENVIRONMENT}"
    TIMEOUT 180)

# One at a time: each shows its windows on a virtual display of its own,
# which the prefix's Wine server would mix up.
foreach(program application_layout_tests engine_tests host_tests literal_loops_tests
        module_tests windows_module_tests)
    add_test(NAME wine_${program} COMMAND ${WINE_RUN} $<TARGET_FILE:${program}>)
    set_tests_properties(wine_${program} PROPERTIES
        FIXTURES_REQUIRED wine
        RESOURCE_LOCK wine_display
        ENVIRONMENT "${WINE_ENVIRONMENT}"
        TIMEOUT 180)
endforeach()

include(package_tests.cmake)

# The Windows build's FFmpeg, zimg and dav1d (cmake/windows_deps.cmake): a
# program linked with them statically decodes footage of every common kind
# under Wine to the pixels that the machine's own FFmpeg gives.
if(NOT CHROMASTRANDER_WINDOWS_LIBRARIES)
    return()
endif()
# Their cache keeps only folders whose build ended well, and builds a key
# once however many builds ask for it.
add_test(NAME windows_deps_cache_keeps_whole_folders_only
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_deps_cache.sh ${PROJECT_SOURCE_DIR})
# The console programs below (no display) run in a prefix of their own,
# beside the tests above rather than after them.
set(WINE_TOOL_RUN ${CMAKE_CURRENT_SOURCE_DIR}/run_tool_under_wine.sh)
set(WINE_CONSOLE_ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-console-prefix")
add_test(NAME wine_console_prefix COMMAND ${WINE_TOOL_RUN} wineboot --init)
set_tests_properties(wine_console_prefix PROPERTIES
    FIXTURES_SETUP wine_console
    ENVIRONMENT "${WINE_CONSOLE_ENVIRONMENT}"
    TIMEOUT 180)

pkg_check_modules(WINDOWS_LIBRARIES REQUIRED IMPORTED_TARGET
    libavformat libavcodec libswscale libavutil zimg)
add_executable(frame_digests frame_digests.cpp)
target_link_libraries(frame_digests PRIVATE PkgConfig::WINDOWS_LIBRARIES)
add_test(NAME wine_ffmpeg_decodes_as_on_linux
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_decoding.sh
        ${CMAKE_OBJDUMP} ${WINE_TOOL_RUN} $<TARGET_FILE:frame_digests>
        ${CMAKE_CURRENT_BINARY_DIR}/windows-decoding)
set_tests_properties(wine_ffmpeg_decodes_as_on_linux PROPERTIES
    FIXTURES_REQUIRED wine_console
    ENVIRONMENT "${WINE_CONSOLE_ENVIRONMENT}"
    TIMEOUT 300)

# chromastrander.exe: it imports only what every Windows has; it draws under
# Wine the palettes the Linux tool draws, byte for byte; and the Linux
# tool's own tests (tool_tests, a program of the native build, which this
# build cannot make) run again with it in place of the Linux tool. Without
# the native build, the last two are skipped: the native preset, run first,
# makes it.
set(CHROMASTRANDER_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build/native CACHE PATH
    "The native build whose Linux tool and tool_tests the Windows tool is tested against")
add_test(NAME exe_imports_only_system_dlls
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_imports.sh
        ${CMAKE_OBJDUMP} $<TARGET_FILE:chromastrander_tool>)
add_test(NAME wine_tool_palettes_as_on_linux
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_tool_palettes.sh
        ${CHROMASTRANDER_NATIVE_BUILD}/chromastrander ${WINE_TOOL_RUN}
        $<TARGET_FILE:chromastrander_tool> ${CMAKE_CURRENT_BINARY_DIR}/windows-palettes)
add_test(NAME wine_tool_tests
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run_native_tool_tests.sh
        ${CHROMASTRANDER_NATIVE_BUILD}/tests/tool_tests)
# A film dropped onto the program, in a console of its own and from cmd, on
# a terminal of its own (Wine's console there is a Unix pseudo-terminal).
add_test(NAME wine_tool_dropped_film
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_windows_drop_console.sh
        ${CHROMASTRANDER_NATIVE_BUILD}/chromastrander ${WINE_TOOL_RUN}
        $<TARGET_FILE:chromastrander_tool> ${CMAKE_CURRENT_BINARY_DIR}/windows-drop)
set_tests_properties(wine_tool_dropped_film PROPERTIES
    FIXTURES_REQUIRED wine_console
    ENVIRONMENT "${WINE_CONSOLE_ENVIRONMENT}"
    SKIP_RETURN_CODE 77
    TIMEOUT 300)
set_tests_properties(wine_tool_palettes_as_on_linux wine_tool_tests PROPERTIES
    FIXTURES_REQUIRED wine_console
    SKIP_RETURN_CODE 77
    TIMEOUT 1800)
set_tests_properties(wine_tool_palettes_as_on_linux PROPERTIES
    ENVIRONMENT "${WINE_CONSOLE_ENVIRONMENT}")
# The stand-in modules that fail on purpose, built for Windows for those
# tests (but the one that kills its process, as only a Linux signal does).
foreach(fault RENDER_ERROR UNRELEASED EIGHT_BIT_ONLY TELLS_DURATION SLOW)
    add_stand_in_module(${fault})
    string(TOLOWER "misbehaving_${fault}" module)
    target_link_options(${module} PRIVATE -static)
    set_target_properties(${module} PROPERTIES LIBRARY_OUTPUT_DIRECTORY
        ${CMAKE_CURRENT_BINARY_DIR}/stand-in-modules)
    add_dependencies(chromastrander_tool ${module})
endforeach()
set_tests_properties(wine_tool_tests PROPERTIES
    ENVIRONMENT "${WINE_CONSOLE_ENVIRONMENT};CHROMASTRANDER_TOOL_COMMAND=${WINE_TOOL_RUN} $<TARGET_FILE:chromastrander_tool>;CHROMASTRANDER_STAND_IN_MODULES=${CMAKE_CURRENT_BINARY_DIR}/stand-in-modules")
