#pragma once
// The numbers a navigation surface is built with: the agent it is made for and the voxel grid.

namespace ik {

/// Build settings of one navigation surface (world units, degrees).
struct NavBuildSettings {
    /// The widest agent a surface is built for or an agent may be: the build's work and memory grow with the
    /// radius (in voxels) squared, and the crowd's proximity grid with the radius.
    static constexpr float kMaxAgentRadius = 5.0f;

    /// Agents keep this far from walls and carved obstacles.
    float agentRadius = 0.5f;
    /// Headroom an agent needs; lower overhangs are not walkable.
    float agentHeight = 2.0f;
    /// Highest step an agent walks up without a ramp.
    float agentMaxClimb = 0.4f;
    /// Steepest walkable slope, in degrees.
    float agentMaxSlope = 45.0f;
    /// Horizontal voxel size; 0 picks a third of the agent radius.
    float cellSize = 0.0f;
    /// Vertical voxel size; 0 picks half the horizontal size.
    float cellHeight = 0.0f;
    /// Tile edge in voxels; a carving obstacle rebuilds only the tiles it touches.
    int tileSize = 64;
    /// Islands smaller than this (square units) are dropped.
    float minRegionArea = 2.0f;

    /// The horizontal voxel size in use.
    float EffectiveCellSize() const {
        return cellSize > 0.0f ? cellSize : (agentRadius > 0.15f ? agentRadius / 3.0f : 0.05f);
    }
    /// The vertical voxel size in use.
    float EffectiveCellHeight() const { return cellHeight > 0.0f ? cellHeight : EffectiveCellSize() * 0.5f; }
    /// One tile's edge in world units.
    float TileWorldSize() const { return static_cast<float>(tileSize) * EffectiveCellSize(); }
};

}  // namespace ik
