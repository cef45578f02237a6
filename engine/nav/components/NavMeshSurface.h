#pragma once
// NavMeshSurface: marks a scene as navigable and holds its bake settings. When a scene with an
// active surface has loaded, the NavigationSystem bakes one mesh for it from the scene's
// static, solid colliders (colliders without a Rigidbody, boxes as boxes, spheres and capsules
// by their bounds) and carves out its NavMeshObstacles. One surface per scene; a second one is
// ignored with a warning.
#include "engine/scene/GameObject.h"

namespace engine::nav::components {

class NavMeshSurface : public scene::Component {
public:
    float AgentRadius() const { return _agentRadius; }
    float AgentHeight() const { return _agentHeight; }
    float AgentClimb() const { return _agentClimb; }
    /// Degrees.
    float AgentSlope() const { return _agentSlope; }
    float CellSize() const { return _cellSize; }
    float CellHeight() const { return _cellHeight; }
    void SetAgentRadius(float v) { _agentRadius = v; }
    void SetAgentHeight(float v) { _agentHeight = v; }
    void SetAgentClimb(float v) { _agentClimb = v; }
    void SetAgentSlope(float v) { _agentSlope = v; }
    void SetCellSize(float v) { _cellSize = v; }
    void SetCellHeight(float v) { _cellHeight = v; }

    static void Describe(assets::TypeBuilder<NavMeshSurface>& type) {
        type.Field("_agentRadius", &NavMeshSurface::_agentRadius)
            .Field("_agentHeight", &NavMeshSurface::_agentHeight)
            .Field("_agentClimb", &NavMeshSurface::_agentClimb)
            .Field("_agentSlope", &NavMeshSurface::_agentSlope)
            .Field("_cellSize", &NavMeshSurface::_cellSize)
            .Field("_cellHeight", &NavMeshSurface::_cellHeight);
    }

private:
    float _agentRadius = 0.5f;
    float _agentHeight = 2.0f;
    float _agentClimb = 0.4f;
    float _agentSlope = 45.0f;
    float _cellSize = 0.2f;
    float _cellHeight = 0.1f;
};

}  // namespace engine::nav::components
