#pragma once

#include <cstdint>

namespace korvane::baseline
{

// Uniform integers 0..32767 from a private xorshift32 generator: cheap, lock
// free and reproducible from its seed.
class NoiseSource
{
public:
    static constexpr int maxValue = 32767;

    explicit NoiseSource (std::uint32_t seed = 0x2545F491u) { setSeed (seed); }

    // Zero would lock xorshift at zero; it is replaced by a fixed seed.
    void setSeed (std::uint32_t seed) { state = seed != 0 ? seed : 0x2545F491u; }

    int next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int> (state >> 17); // the top 15 bits
    }

private:
    std::uint32_t state = 1;
};

} // namespace korvane::baseline
