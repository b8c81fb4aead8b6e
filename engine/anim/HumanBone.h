#pragma once
// The bones of a humanoid model that game code may address by meaning rather than by transform name.
#include <array>
#include <cstddef>
#include <string_view>

#include "engine/scene/FieldCodec.h"

namespace ik {

/// A humanoid bone.
enum class HumanBone {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};

/// The bone names scene files use; a model's transform of that name is the bone when no path is given.
template <>
struct EnumNames<HumanBone> {
    static constexpr std::array<std::string_view, 20> names{
        "Hips",         "Spine",        "Chest",    "UpperChest",    "Neck",          "Head",          "LeftShoulder",
        "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
        "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
};

/// The name of a bone ("UpperChest").
constexpr std::string_view HumanBoneName(HumanBone bone) {
    auto i = static_cast<std::size_t>(bone);
    return i < EnumNames<HumanBone>::names.size() ? EnumNames<HumanBone>::names[i] : std::string_view("?");
}

static_assert(EnumNames<HumanBone>::names.size() == static_cast<std::size_t>(HumanBone::Count));

}  // namespace ik
