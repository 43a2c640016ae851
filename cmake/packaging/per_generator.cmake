# Read by cpack once per package it makes: the installer is named for what
# it is, Chromastrander-<version>-win64-setup.exe.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_NSIS_CHROMASTRANDER_FILE_NAME}")
endif()
