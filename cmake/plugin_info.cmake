# The effect's identity for the build and the packages, read from
# plugin/resources/plugin_info.h, the one place that defines it:
#   CHROMASTRANDER_NAME         "Chromastrander"
#   CHROMASTRANDER_MAKER        the maker, also the category in the effect menu
#   CHROMASTRANDER_WEB_ADDRESS  the effect's web page
#   CHROMASTRANDER_VERSION      major.minor.bug, e.g. 1.0.0
# Included before project(), which takes the version from it.
cmake_path(SET PLUGIN_INFO_HEADER NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../plugin/resources/plugin_info.h)
file(READ ${PLUGIN_INFO_HEADER} plugin_info_text)

# The value of `#define PLUGIN_<name>`: a quoted text or a whole number.
function(plugin_info_value name out)
    if(NOT plugin_info_text MATCHES "\n#define PLUGIN_${name} +(\"([^\"]*)\"|([0-9]+))")
        message(FATAL_ERROR "${PLUGIN_INFO_HEADER} defines no PLUGIN_${name}")
    endif()
    set(${out} "${CMAKE_MATCH_2}${CMAKE_MATCH_3}" PARENT_SCOPE)
endfunction()

plugin_info_value(NAME CHROMASTRANDER_NAME)
plugin_info_value(MAKER CHROMASTRANDER_MAKER)
plugin_info_value(WEB_ADDRESS CHROMASTRANDER_WEB_ADDRESS)
plugin_info_value(MAJOR_VERSION major)
plugin_info_value(MINOR_VERSION minor)
plugin_info_value(BUG_VERSION bug)
set(CHROMASTRANDER_VERSION ${major}.${minor}.${bug})
unset(major)
unset(minor)
unset(bug)
unset(plugin_info_text)

# A change to the header configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PLUGIN_INFO_HEADER})
