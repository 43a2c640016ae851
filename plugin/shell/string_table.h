// The effect's texts: its name and its About description.
#pragma once

#include <cstdint>

enum : int32_t { STR_NONE = 0, STR_NAME = 1, STR_DESCRIPTION = 2, STR_COUNT = 3 };

enum : int32_t { STRING_TEXT_SIZE = 256 };

struct StringTableEntry {
    int32_t id;                  // equals the entry's position
    char text[STRING_TEXT_SIZE]; // NUL-terminated, zero-filled after it
};

extern const StringTableEntry StringTable[STR_COUNT];

// The text of entry `id`, which is the position in StringTable. Ids outside
// the table give the empty text of STR_NONE.
const char* GetStringPtr(int32_t id);
