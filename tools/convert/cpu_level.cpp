/*
 * Decides which level of vector instructions to use: the widest the processor has, or one named in
 * an environment variable. Detection and choice are each made once and kept for the life of the
 * process. ChosenCpuLevel falls back silently when the request cannot be met; CpuLevelProblem
 * reads the variable again and says why.
 */
#include "cpu_level.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace tool {

namespace {

constexpr const char* VARIABLE = "CHROMASTRANDER_CPU";

// Narrowest first: WidestCpuLevel keeps the last match. ProcessorHas indexes its table by
// enumerator value, so the enumerators must run from 0 in this same order.
constexpr std::array LEVELS{CpuLevel::Scalar, CpuLevel::Sse2, CpuLevel::Avx2, CpuLevel::Avx512};

bool Detected(CpuLevel level)
{
#if defined(__x86_64__) || defined(_M_X64)
    switch (level) {
    case CpuLevel::Scalar:
    case CpuLevel::Sse2:
        return true; // part of x86-64
    case CpuLevel::Avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case CpuLevel::Avx512:
        // AVX2 and FMA are required too, so a processor with this level also has the one below it.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl") &&
               Detected(CpuLevel::Avx2);
    }
    return false;
#else
    return level == CpuLevel::Scalar;
#endif
}

// The level CHROMASTRANDER_CPU names; nothing when unset or unknown.
std::optional<CpuLevel> AskedLevel(bool& named_unknown)
{
    // Tells the two empty results apart: an unset or empty variable leaves it false, an unmatched
    // name sets it. Names match exactly, so AVX2 in capitals is unknown.
    named_unknown = false;
    const char* asked = std::getenv(VARIABLE);
    if (asked == nullptr || *asked == '\0') {
        return std::nullopt;
    }
    for (const CpuLevel level : LEVELS) {
        if (std::string_view(asked) == CpuLevelName(level)) {
            return level;
        }
    }
    named_unknown = true;
    return std::nullopt;
}

} // namespace

std::span<const CpuLevel> AllCpuLevels()
{
    return LEVELS;
}

const char* CpuLevelName(CpuLevel level)
{
    switch (level) {
    case CpuLevel::Scalar:
        return "scalar";
    case CpuLevel::Sse2:
        return "sse2";
    case CpuLevel::Avx2:
        return "avx2";
    case CpuLevel::Avx512:
        return "avx512";
    }
    return "scalar";
}

bool ProcessorHas(CpuLevel level)
{
    static const std::array<bool, LEVELS.size()> has{
        Detected(CpuLevel::Scalar), Detected(CpuLevel::Sse2), Detected(CpuLevel::Avx2),
        Detected(CpuLevel::Avx512)};
    return has[static_cast<size_t>(level)];
}

CpuLevel WidestCpuLevel()
{
    CpuLevel widest = CpuLevel::Scalar;
    for (const CpuLevel level : LEVELS) {
        if (ProcessorHas(level)) {
            widest = level;
        }
    }
    return widest;
}

CpuLevel ChosenCpuLevel()
{
    static const CpuLevel chosen = [] {
        bool unknown = false;
        const std::optional<CpuLevel> asked = AskedLevel(unknown);
        // With avx512 asked for on a processor that stops at AVX2, the result is avx2.
        return asked && ProcessorHas(*asked) ? *asked : WidestCpuLevel();
    }();
    return chosen;
}

std::optional<std::string> CpuLevelProblem()
{
    bool unknown = false;
    const std::optional<CpuLevel> asked = AskedLevel(unknown);
    if (unknown) {
        // getenv cannot give null here, as unknown is set only after a non-empty value was read.
        return std::string(VARIABLE) + "=" + std::getenv(VARIABLE) +
               " is not a level: name scalar, sse2, avx2 or avx512";
    }
    if (asked && !ProcessorHas(*asked)) {
        return std::string(VARIABLE) + "=" + CpuLevelName(*asked) +
               " asks for a level this processor lacks: it has " + ProcessorLevelsText();
    }
    return std::nullopt;
}

std::string ProcessorLevelsText()
{
    std::string text;
    for (const CpuLevel level : LEVELS) {
        if (ProcessorHas(level)) {
            text += (text.empty() ? "" : ", ") + std::string(CpuLevelName(level));
        }
    }
    return text;
}

} // namespace tool
