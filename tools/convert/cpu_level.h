// The instruction sets the conversion's passes are written for, from the
// plainest to the widest. Each pass whose code depends on the processor has
// a scalar reference and versions of the same algorithm for SSE2 (every
// x86-64 processor), AVX2 with FMA and AVX-512; it runs the widest level
// that the processor has, or the one CHROMASTRANDER_CPU names (scalar,
// sse2, avx2 or avx512), for tests, benchmarks and a user chasing a
// difference. The AVX2 and AVX-512 levels make the same pixels; scalar and
// SSE2, which have no fused multiply-add, the same as each other, within a
// level of theirs.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tool {

enum class CpuLevel { Scalar, Sse2, Avx2, Avx512 };

// Every level, plainest first.
std::span<const CpuLevel> AllCpuLevels();

// "scalar", "sse2", "avx2" or "avx512": the level's name in CHROMASTRANDER_CPU.
const char* CpuLevelName(CpuLevel level);

// Whether this processor runs the level's code (and this build has it).
bool ProcessorHas(CpuLevel level);

// The widest level this processor has.
CpuLevel WidestCpuLevel();

// What CHROMASTRANDER_CPU asks, if it asks for a level this processor has,
// else the widest: the level every pass runs at, read once.
CpuLevel ChosenCpuLevel();

// What is wrong with CHROMASTRANDER_CPU, in one line: a name that is not a
// level's, or a level this processor lacks. Nothing when it is unset or
// names a level the processor has.
std::optional<std::string> CpuLevelProblem();

// The levels this processor has, by name: "scalar, sse2, avx2".
std::string ProcessorLevelsText();

} // namespace tool
