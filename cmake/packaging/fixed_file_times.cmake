# Run by cpack after it has staged the files and before it packs them: gives
# every staged file and folder the same time, so that the files in a package
# made again from the same sources carry the same date. The time is
# SOURCE_DATE_EPOCH when set, else the time of the sources' last commit.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
    execute_process(
        COMMAND git -C "${CPACK_CHROMASTRANDER_SOURCE_DIR}" log -1 --format=%ct
        OUTPUT_VARIABLE epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE git_result
        ERROR_QUIET)
    if(NOT git_result EQUAL 0)
        set(epoch "")
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(WARNING "the packaged files keep the build's times: set SOURCE_DATE_EPOCH "
                    "(seconds since 1970) or package from a git checkout to fix them")
    return()
endif()

file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
execute_process(
    COMMAND touch --no-dereference --date=@${epoch} ${CPACK_TEMPORARY_DIRECTORY} ${staged}
    RESULT_VARIABLE touch_result)
if(NOT touch_result EQUAL 0)
    message(FATAL_ERROR "cannot set the time of the staged files in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
