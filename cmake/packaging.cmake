# The release of the Windows module, made by CPack in the build folder:
#   Chromastrander-<version>-win64.zip        the module, the render tool, the user
#                                             guide, the licences
#   Chromastrander-<version>-win64-setup.exe  a 64-bit installer of the same files
# `cmake --workflow --preset package` builds the module, makes both and tries
# them under Wine (tests/package_tests.cmake).

set(PACKAGE_BASE_NAME ${CHROMASTRANDER_NAME}-${CHROMASTRANDER_VERSION}-win64)
set(PACKAGE_ZIP ${CMAKE_BINARY_DIR}/${PACKAGE_BASE_NAME}.zip)
set(PACKAGE_INSTALLER_NAME ${PACKAGE_BASE_NAME}-setup)
set(PACKAGE_INSTALLER ${CMAKE_BINARY_DIR}/${PACKAGE_INSTALLER_NAME}.exe)
set(PACKAGE_GUIDE "${CHROMASTRANDER_NAME}.txt")
set(PACKAGE_LICENCE "${CHROMASTRANDER_NAME} licence.txt")
set(PACKAGE_TEXT_DIR ${CMAKE_BINARY_DIR}/package-text)

# The texts with the line ends that every Windows editor reads.
configure_file(${PROJECT_SOURCE_DIR}/docs/Chromastrander.txt ${PACKAGE_TEXT_DIR}/${PACKAGE_GUIDE}
    @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PACKAGE_TEXT_DIR}/${PACKAGE_LICENCE}
    @ONLY NEWLINE_STYLE CRLF)

# Everything in the packages sits side by side, in the folder the user
# unpacks into or installs to.
install(TARGETS chromastrander_plugin LIBRARY DESTINATION .)
install(FILES ${PACKAGE_TEXT_DIR}/${PACKAGE_GUIDE} ${PACKAGE_TEXT_DIR}/${PACKAGE_LICENCE}
    DESTINATION .)

# The render tool beside the module it plays, with the licences of the
# libraries built into it.
if(TARGET chromastrander_tool)
    include(${CMAKE_CURRENT_LIST_DIR}/packaging/third_party_notices.cmake)
    set(PACKAGE_NOTICES "${CHROMASTRANDER_NAME} third-party licences.txt")
    third_party_notices(${PACKAGE_TEXT_DIR}/${PACKAGE_NOTICES} ${WINDOWS_DEPS_PREFIX})
    install(TARGETS chromastrander_tool RUNTIME DESTINATION .)
    install(FILES ${PACKAGE_TEXT_DIR}/${PACKAGE_NOTICES} DESTINATION .)
endif()

# The values below reach cpack as written here.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME ${CHROMASTRANDER_NAME})
set(CPACK_PACKAGE_VENDOR ${CHROMASTRANDER_MAKER})
set(CPACK_PACKAGE_VERSION ${CHROMASTRANDER_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${PACKAGE_BASE_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${PACKAGE_TEXT_DIR}/${PACKAGE_LICENCE})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

# The installer: our own script (cmake/packaging/NSIS.template.in), since
# CPack's makes a 32-bit program, offers shortcuts that an effect has no use
# for, and rewrites PATH through strings that cut a long one short. It installs into the application's shared
# plug-in folder, in a folder of the maker's, or where the user says.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/packaging)
set(CPACK_NSIS_PACKAGE_NAME ${CHROMASTRANDER_NAME})
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Adobe\\Common\\Plug-ins\\7.0\\MediaCore\\${CHROMASTRANDER_MAKER}")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${CHROMASTRANDER_NAME})
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall ${CHROMASTRANDER_NAME}")
set(CPACK_NSIS_URL_INFO_ABOUT ${CHROMASTRANDER_WEB_ADDRESS})
set(CPACK_NSIS_CHROMASTRANDER_GUIDE ${PACKAGE_GUIDE})

# Per package: the installer's name ends in -setup.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/packaging/per_generator.cmake)
set(CPACK_NSIS_CHROMASTRANDER_FILE_NAME ${PACKAGE_INSTALLER_NAME})
# Before packing: the staged files take one fixed time, so that the zip
# carries no build date.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/fixed_file_times.cmake)
set(CPACK_CHROMASTRANDER_SOURCE_DIR ${PROJECT_SOURCE_DIR})

include(CPack)
