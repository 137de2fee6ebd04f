#pragma once

#include <cstdint>
#include <random>

// The renderer's own source of random numbers, with the range of the C
// library's rand() (0..32767). Owning it keeps the message thread off the
// process-wide generator the audio side may use, and lets tests fix the
// sequence.
class RendererRandom
{
public:
    RendererRandom() : engine (std::random_device {}()) {}

    void seed (std::uint32_t value) { engine.seed (value); }

    int next() { return (int) (engine() >> 17); }

    std::uint32_t nextSeed() { return (std::uint32_t) engine(); }

private:
    std::mt19937 engine;
};
