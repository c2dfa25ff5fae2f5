#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The command line of twinpics-walk.
namespace twinpics::walk {

enum class AnswerMode { skip, left, right, random };

struct Arguments {
    std::int32_t tag = 0;
    AnswerMode answer = AnswerMode::skip;
    std::uint64_t seed = 0; // for AnswerMode::random
    bool ask = true;        // the question before each deletion, answered Yes
    std::string root;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

extern const char* const usage;

// The name of an image type tag: jpeg, gif, png or tiff.
std::string_view typeName(std::int32_t tag);

// The arguments, or nothing for --help. Throws UsageError.
std::optional<Arguments> parseArguments(int argc, char** argv);

} // namespace twinpics::walk
