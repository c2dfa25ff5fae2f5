#pragma once

#include <cmath>
#include <cstdint>

namespace twinpics::bench {

// splitmix64: small, fast and the same on every machine, so that a seed always gives the
// same trees.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A number in [0, bound), bound > 0; the slight bias does not matter here.
    std::uint64_t below(std::uint64_t bound) { return next() % bound; }

    // A number in [low, high], spread evenly on a log scale.
    std::uint64_t logUniform(std::uint64_t low, std::uint64_t high) {
        if (low >= high)
            return low;
        const double unit = static_cast<double>(next() >> 11) / 9007199254740992.0; // [0, 1)
        const double span =
            std::log(static_cast<double>(high) + 1) - std::log(static_cast<double>(low));
        const auto value =
            static_cast<std::uint64_t>(std::exp(std::log(static_cast<double>(low)) + unit * span));
        return value < low ? low : value > high ? high : value;
    }

private:
    std::uint64_t state_;
};

} // namespace twinpics::bench
