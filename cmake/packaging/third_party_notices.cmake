# "Chromastrander third-party licences.txt": the libraries built into the
# Windows render tool, each with the Debian source package it was built from
# and its licence texts, as scripts/build-windows-deps leaves them in
# share/licenses/LIBRARY of its prefix.
#   third_party_notices(OUTPUT PREFIX)

function(third_party_notices output prefix)
    set(text "CHROMASTRANDER - THIRD-PARTY LICENCES\n")
    string(APPEND text "=====================================\n\n")
    string(APPEND text
        "chromastrander.exe, the render tool, has these libraries linked into it.\n"
        "Each was built from the Debian source package named below, configured\n"
        "as scripts/windows-deps.conf in Chromastrander's source says.\n"
        "FFmpeg is used under the GNU Lesser General Public License: you may\n"
        "build the tool again with a changed FFmpeg from Chromastrander's\n"
        "source (${CHROMASTRANDER_WEB_ADDRESS}).\n")
    foreach(library ffmpeg dav1d zimg)
        set(folder ${prefix}/share/licenses/${library})
        if(NOT EXISTS ${folder}/SOURCE)
            message(FATAL_ERROR "no licence texts of ${library} in ${folder}: "
                "run scripts/build-windows-deps")
        endif()
        string(TOUPPER ${library} title)
        string(REGEX REPLACE "." "-" underline ${title})
        file(READ ${folder}/SOURCE source)
        string(APPEND text "\n\n${title}\n${underline}\n\n${source}")
        file(GLOB licences LIST_DIRECTORIES false ${folder}/*)
        list(REMOVE_ITEM licences ${folder}/SOURCE)
        # FFmpeg's LICENSE.md, which says which licence applies, before
        # the licence's text (COPYING.*).
        list(SORT licences ORDER DESCENDING)
        foreach(licence IN LISTS licences)
            file(READ ${licence} licence_text)
            string(APPEND text "\n${licence_text}")
        endforeach()
    endforeach()
    # With the line ends that every Windows editor reads.
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${output} "${text}")
endfunction()
