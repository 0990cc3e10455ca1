#pragma once

#include <string>
#include <type_traits>

#include "platform/result.h"

namespace phrasecount::testing_support {

// The reason a step gives, or "" when it worked: for comparing a message whatever came out,
// and for a failed check's explanation.
template <class T, class E>
std::string ReasonOf(const Result<T, E>& result) {
    if (result) return {};
    if constexpr (std::is_convertible_v<E, std::string>)
        return result.error();
    else
        return result.error().reason;
}

// The value, or a default one when the step failed.
template <class T, class E>
T ValueOr(const Result<T, E>& result, T otherwise = {}) {
    return result ? *result : otherwise;
}

}  // namespace phrasecount::testing_support
