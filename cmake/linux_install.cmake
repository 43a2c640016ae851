# What `cmake --install` puts under the prefix on Linux (/usr/local unless
# --prefix names another):
#   bin/chromastrander                    a link to the render tool
#   lib/chromastrander/chromastrander     the render tool, which finds the module beside itself
#   lib/chromastrander/chromastrander.so  the plug-in module it loads
#   share/man/man1/chromastrander.1       the tool's man page
# The man page is made at build time by pandoc from the tool's manual,
# docs/render-tool.md, so that the two are one text.
include(GNUInstallDirs)

find_program(PANDOC_PROGRAM pandoc)
if(NOT PANDOC_PROGRAM)
    message(FATAL_ERROR "No pandoc, which makes the man page: run scripts/install-deps")
endif()
set(MAN_PAGE_SOURCE ${PROJECT_SOURCE_DIR}/docs/render-tool.md)
set(MAN_PAGE_FILTER ${PROJECT_SOURCE_DIR}/cmake/man_page.lua)
set(MAN_PAGE ${CMAKE_BINARY_DIR}/chromastrander.1)
add_custom_command(
    OUTPUT ${MAN_PAGE}
    COMMAND ${PANDOC_PROGRAM} --standalone --to man --lua-filter ${MAN_PAGE_FILTER}
        --metadata title=CHROMASTRANDER --metadata section=1
        "--metadata=footer:${CHROMASTRANDER_NAME} ${CHROMASTRANDER_VERSION}"
        "--metadata=header:User Commands"
        --output ${MAN_PAGE} ${MAN_PAGE_SOURCE}
    DEPENDS ${MAN_PAGE_SOURCE} ${MAN_PAGE_FILTER}
    COMMENT "Making the chromastrander(1) man page from docs/render-tool.md"
    VERBATIM)
add_custom_target(chromastrander_man_page ALL DEPENDS ${MAN_PAGE})

set(TOOL_FOLDER ${CMAKE_INSTALL_LIBDIR}/chromastrander)
install(TARGETS chromastrander_tool RUNTIME DESTINATION ${TOOL_FOLDER})
install(TARGETS chromastrander_plugin LIBRARY DESTINATION ${TOOL_FOLDER})
install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The link in bin/ leads to the tool by a relative path, so that the tree
# can be moved (DESTDIR, --prefix) and the tool still finds its module.
file(RELATIVE_PATH TOOL_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/chromastrander/chromastrander)
install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/chromastrander\")
    message(STATUS \"Installing: \${link} -> ${TOOL_FROM_BIN}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${TOOL_FROM_BIN}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")
