/*
 * Looks up fixed text by id, indexing the table directly, so its rows must stand in id order; ids
 * out of range get STR_NONE's text.
 */
#include "string_table.h"

#include "description.h"

const StringTableEntry StringTable[STR_COUNT] = {
    {STR_NONE, ""},
    {STR_NAME, PLUGIN_NAME},
    {STR_DESCRIPTION, PLUGIN_DESCRIPTION},
};

static_assert(sizeof(PLUGIN_NAME) <= STRING_TEXT_SIZE, "the name fits its entry");
static_assert(sizeof(PLUGIN_DESCRIPTION) <= STRING_TEXT_SIZE, "the description fits its entry");

const char* GetStringPtr(int32_t id)
{
    if (id < 0 || id >= STR_COUNT) {
        return StringTable[STR_NONE].text;
    }
    return StringTable[id].text;
}
