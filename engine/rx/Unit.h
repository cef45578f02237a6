#pragma once
// Unit: the value of a stream that only says "it happened".
namespace engine::rx {

struct Unit {
    constexpr bool operator==(const Unit&) const = default;
};

}  // namespace engine::rx
