# The release packages that the package workflow makes (cpack, in the build
# folder), tried here and under Wine. They carry the label "package": the
# windows test preset leaves them out, and the package test preset, run by
# `cmake --workflow --preset package` after the packages are made, runs only
# them.

set(PACKAGED_FILES
    $<TARGET_FILE:chromastrander_plugin>
    ${PACKAGE_TEXT_DIR}/${PACKAGE_GUIDE}
    ${PACKAGE_TEXT_DIR}/${PACKAGE_LICENCE})
if(TARGET chromastrander_tool)
    list(APPEND PACKAGED_FILES $<TARGET_FILE:chromastrander_tool>
        ${PACKAGE_TEXT_DIR}/${PACKAGE_NOTICES})
endif()

add_test(NAME package_zip_holds_the_release
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_zip.sh ${CMAKE_COMMAND} ${PACKAGE_ZIP} ${PACKAGED_FILES})
add_test(NAME package_made_again_is_the_same
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check_packages_made_again.sh
        ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${PACKAGE_INSTALLER}
        ${PACKAGE_BASE_NAME}.zip)
set_tests_properties(package_zip_holds_the_release package_made_again_is_the_same PROPERTIES
    LABELS package)

# The installer's steps, each run under Wine in the order given: each one
# starts from where the one before left the prefix.
set(previous_step "")
foreach(step install renders reinstall uninstall path default)
    set(test installer_${step})
    add_test(NAME ${test}
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/installer_test.sh ${step}
            ${PACKAGE_INSTALLER} ${CHROMASTRANDER_VERSION} $<TARGET_FILE:windows_module_tests>
            ${PACKAGED_FILES})
    set_tests_properties(${test} PROPERTIES
        LABELS package
        FIXTURES_REQUIRED wine
        ENVIRONMENT "${WINE_ENVIRONMENT}"
        TIMEOUT 300)
    if(previous_step)
        set_tests_properties(${test} PROPERTIES DEPENDS ${previous_step})
    endif()
    set(previous_step ${test})
endforeach()
