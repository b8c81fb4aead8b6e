#pragma once
// The small option kinds of tweens: how loops repeat, which update drives a tween, how rotations turn and how
// path tweens shape their path.
#include <cstdint>

namespace ik {

/// What a tween does at the end of a loop when more loops follow.
enum class LoopType : std::uint8_t {
    Restart,  ///< jump back to the start value and play forward again
    Yoyo,     ///< play backwards to the start, then forwards again, and so on
};

/// Which update advances a tween.
enum class UpdateType : std::uint8_t {
    Normal,  ///< once per frame, after the routines (scaled frame time)
    Fixed,   ///< once per fixed step, after FixedUpdate (the fixed step)
};

/// How a rotation tween given in Euler angles turns.
enum class RotateMode : std::uint8_t {
    Fast,           ///< each Euler axis turns the short way round (at most 180 degrees); the default
    FastBeyond360,  ///< the Euler angles are interpolated as given, so 720 turns twice
    Shortest,       ///< spherical interpolation along the shortest arc between the two orientations
};

/// The curve a path tween draws through its points.
enum class PathType : std::uint8_t {
    Linear,      ///< straight lines between the points
    CatmullRom,  ///< a smooth curve that passes through every point
};

/// Which axes a path tween's orientation may use.
enum class PathMode : std::uint8_t {
    Full3D,   ///< look along the path in all three dimensions
    TopDown,  ///< turn about the vertical axis only
};

/// Options of a path tween.
struct PathOptions {
    PathType type = PathType::CatmullRom;  ///< the curve through the points
    PathMode mode = PathMode::Full3D;      ///< the axes the orientation may use
    int resolution = 10;                   ///< subdivisions per segment used to measure the curve
    bool orientToPath = false;             ///< turn the object to look along the path
    float lookAhead = 0.01f;               ///< how far ahead it looks, as a fraction of the whole path
};

}  // namespace ik
