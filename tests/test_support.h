// Helpers the test programs share.
#pragma once

#include <cstdint>
#include <vector>

// --- Column notifications ----------------------------------------------------

// A column callback for the sampling: appends each column it hears of to the
// std::vector<int32_t> at `context`.
inline void CollectColumn(void* context, int32_t column)
{
    static_cast<std::vector<int32_t>*>(context)->push_back(column);
}
