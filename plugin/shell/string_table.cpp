/*
 * Serves the effect's fixed texts by id from a constant table, with the sizes and counts of its
 * source macros checked during compilation.
 */
#include "string_table.h"

#include "description.h"

const StringTableEntry StringTable[STR_COUNT] = {
    {STR_NONE, ""},
    {STR_NAME, PLUGIN_NAME},
    {STR_DESCRIPTION, PLUGIN_DESCRIPTION},
};

// sizeof counts the terminator, so a text may have at most 255 characters.
static_assert(sizeof(PLUGIN_NAME) <= STRING_TEXT_SIZE, "the name fits its entry");
static_assert(sizeof(PLUGIN_DESCRIPTION) <= STRING_TEXT_SIZE, "the description fits its entry");

// The descriptor resource writes the name and the category after these counts.
static_assert(PLUGIN_NAME_COUNT[0] == sizeof(PLUGIN_NAME) - 1, "the name's count is its length");
static_assert(PLUGIN_CATEGORY_COUNT[0] == sizeof(PLUGIN_CATEGORY) - 1,
              "the category's count is its length");

const char* GetStringPtr(int32_t id)
{
    // STR_COUNT itself, 3, is already outside.
    if (id < 0 || id >= STR_COUNT) {
        return StringTable[STR_NONE].text;
    }
    return StringTable[id].text;
}
