# Builds the palette page's template into the program: the page's markup
# with its style and scripts inlined, written out as a C++ byte array. The
# render tool fills in the palette's data where the template says
# @PALETTE_DATA@.
#
#   cmake -DTEMPLATE=page.html -DSTYLE=page.css -DSCRIPTS="a.js;b.js"
#         -DPAGE=out.html -DOUTPUT=out.cpp -P embed_palette_page.cmake
#
# PAGE is the assembled template, kept beside the source for a look in a
# browser. The page must stand alone: a script or style that would end its
# element early, or any reference to another host, stops the build.

foreach(variable TEMPLATE STYLE SCRIPTS PAGE OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "embed_palette_page: ${variable} is not set")
    endif()
endforeach()

file(READ "${TEMPLATE}" page)
file(READ "${STYLE}" style)
set(script "")
foreach(file IN LISTS SCRIPTS)
    file(READ "${file}" text)
    string(APPEND script "${text}")
endforeach()

string(TOLOWER "${style}" lower_style)
string(TOLOWER "${script}" lower_script)
if(lower_style MATCHES "</style")
    message(FATAL_ERROR "${STYLE} holds </style, which would end the page's style early")
endif()
if(lower_script MATCHES "</script|<!--")
    message(FATAL_ERROR "${SCRIPTS} hold </script or <!--, which would break the page's script")
endif()

string(REPLACE "@PAGE_STYLE@" "${style}" page "${page}")
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
string(FIND "${page}" "@PALETTE_DATA@" data_at)
if(data_at EQUAL -1)
    message(FATAL_ERROR "${TEMPLATE} has no @PALETTE_DATA@")
endif()
string(TOLOWER "${page}" lower_page)
if(lower_page MATCHES "https?:|//")
    message(FATAL_ERROR "the palette page refers to another host (http:, https: or //)")
endif()

file(WRITE "${PAGE}" "${page}")
file(READ "${PAGE}" bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Sixteen bytes to a line.
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}"
"// Made at build time by cmake/embed_palette_page.cmake from tools/output/report/.
#include \"palette_page_template.h\"

namespace tool {

namespace {

constexpr unsigned char PAGE[] = {
    ${bytes}
};

} // namespace

std::string_view PalettePageTemplate()
{
    return {reinterpret_cast<const char*>(PAGE), sizeof PAGE};
}

} // namespace tool
")
